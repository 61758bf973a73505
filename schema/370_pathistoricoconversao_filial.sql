-- A conversão de estrutura grava, por item convertido, a filial do item e a data a partir da qual
-- o bem vale na estrutura atual; a chave vem do gerador.
ALTER TABLE PATHISTORICOCONVERSAO ADD CODIGOESTAB SMALLINT;
ALTER TABLE PATHISTORICOCONVERSAO ADD DATA DATE;
CREATE GENERATOR GEN_CODIGOHISTORICOCONVERSAO;
-- Uma empresa está convertida quando tem uma linha aqui; o item antigo leva ao bem
CREATE INDEX IX_PATHISTORICOCONVERSAO_ITEM ON PATHISTORICOCONVERSAO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB);
