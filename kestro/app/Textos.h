#pragma once
// The framework's own texts that the modules raise or show, in one place so that every module
// says the same thing. Placeholders, where a text has them, are {fmt} fields.

namespace kestro {

// The active company has no asset configuration, so choosing it was undone.
inline constexpr const char* OvexSCancelamentoSelecaoEmpresa =
    "Seleção de empresa cancelada: a empresa ativa não possui a configuração do patrimônio. "
    "Cadastre a configuração da empresa antes de continuar.";

// An action that works on the company in use, with none chosen.
inline constexpr const char* OvexSNenhumaEmpresaEmUso =
    "Nenhuma empresa em uso. Cadastre a empresa em Cadastros > Empresas > Empresas e Filiais e escolha-a em "
    "Arquivo > Trocar Empresa antes de continuar.";

// A period whose final date is not later than its initial date.
inline constexpr const char* OvexSValidarData = "A data final deve ser maior que a data inicial.";

// A button or menu entry whose function is not built in this installation.
inline constexpr const char* OvexSFuncaoIndisponivel = "Esta função ainda não está disponível.";

// A process ran to its end and found nothing to show or do.
inline constexpr const char* OvexSNenhumRegistro = "Nenhum registro encontrado";

} // namespace kestro
