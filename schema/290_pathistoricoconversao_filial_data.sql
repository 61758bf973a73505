-- A consulta do histórico de conversão mostra a filial do item antigo e o dia da conversão,
-- que a conversão grava nestas colunas.
ALTER TABLE PATHISTORICOCONVERSAO ADD CODIGOESTAB SMALLINT;
ALTER TABLE PATHISTORICOCONVERSAO ADD DATA DATE;
