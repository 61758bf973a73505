-- Jobs padrão do cadastro: os processos que o executor de jobs pode rodar, pelo
-- nome da classe. Os parâmetros de cada job são do usuário e nunca são
-- sobrescritos quando o cadastro padrão é atualizado.
CREATE TABLE JOBCADASTRO (
  NOMECLASSE VARCHAR(100) NOT NULL,
  DESCRICAO VARCHAR(100) NOT NULL,
  PARAMETROS VARCHAR(1000) DEFAULT '' NOT NULL,
  CONSTRAINT PK_JOBCADASTRO PRIMARY KEY (NOMECLASSE)
);
