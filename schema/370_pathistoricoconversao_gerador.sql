-- A chave do histórico da conversão vem do gerador; uma empresa está convertida quando tem uma
-- linha aqui, e o item antigo leva ao bem.
CREATE GENERATOR GEN_CODIGOHISTORICOCONVERSAO;
CREATE INDEX IX_PATHISTORICOCONVERSAO_ITEM ON PATHISTORICOCONVERSAO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB);
