-- A baixa total muda a situação do bem; a operação guarda a situação de antes para que o
-- cancelamento a devolva exatamente (um bem totalmente depreciado volta a sê-lo).
ALTER TABLE PATCONTROLEOPERACAO ADD SITUACAOANTERIOR SMALLINT;
ALTER TABLE PATCONTROLEOPERACAO ADD DATASITUACAOANTERIOR DATE;
