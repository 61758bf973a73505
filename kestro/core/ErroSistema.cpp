// The system's error numbers told in Portuguese: its own texts are English.
#include "kestro/core/Exception.h"

#include <cerrno>
#include <string>

namespace kestro {

// Cases use the errno names, so they hold whatever numbers the platform gives them. The texts
// start in lower case and have no full stop, which lets a caller place them inside a longer
// sentence.
std::string DescreverErroSistema(int codigo) {
    switch (codigo) {
    case ENOENT: return "o arquivo ou a pasta não existe";
    case EACCES:
    case EPERM: return "sem permissão de acesso";
    // An exhausted disk quota is told as a full disk.
    case ENOSPC:
    case EDQUOT: return "o disco está cheio";
    case EROFS: return "o disco é somente leitura";
    case EISDIR: return "o caminho é uma pasta, não um arquivo";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case EEXIST: return "já existe um arquivo com esse nome";
    case ENAMETOOLONG: return "o nome do arquivo é longo demais";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case EIO: return "erro de leitura ou gravação no disco";
    case EBUSY:
    case ETXTBSY: return "o arquivo está em uso";
    case ELOOP: return "o caminho tem atalhos em círculo";
    case EXDEV: return "o destino está em outro disco";
    case ENOTEMPTY: return "a pasta não está vazia";
    // A code without a case still yields a text, never an empty one: 0 gives "erro do sistema 0".
    default: return "erro do sistema " + std::to_string(codigo);
    }
}

} // namespace kestro
