-- Códigos de situação digitados numa parcela de PIS/COFINS que o bem deixou de ter (uma baixa, a
-- aglutinação, o fim do crédito encurtado por uma movimentação): a parcela gerada de novo, quando
-- a movimentação é cancelada, volta com os códigos que a pessoa tinha informado.
CREATE TABLE PATCREDITODACONCST (
  CODIGOBEM BIGINT NOT NULL,
  CODIGOESTAB SMALLINT NOT NULL,
  PARCELA SMALLINT NOT NULL,
  PERIODO DATE NOT NULL,
  CDSITUATRIBUTPIS SMALLINT,
  CDSITUATRIBUTCOFINS SMALLINT,
  CONSTRAINT PK_PATCREDITODACONCST PRIMARY KEY (CODIGOBEM, PARCELA, CODIGOESTAB),
  CONSTRAINT FK_PATCREDITODACONCST_BEM FOREIGN KEY (CODIGOBEM) REFERENCES PATBEM (CODIGOBEM) ON DELETE CASCADE
);
