-- O fim do crédito de PIS/COFINS que um item tinha antes de ser baixado por uma aglutinação: a baixa
-- o encerra na sua data, e o cancelamento da aglutinação o devolve ao item. Uma linha por item de
-- origem, enquanto a aglutinação existir.
CREATE TABLE PATRIMONIOOBJGRUPOCRED (
  CODIGOEMPRESA SMALLINT NOT NULL,
  CODIGOPATRIMONIOOBJCTB BIGINT NOT NULL,
  DATAFINALCRED DATE,
  CONSTRAINT PK_PATRIMONIOOBJGRUPOCRED PRIMARY KEY (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB)
);
