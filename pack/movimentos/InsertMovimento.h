#pragma once
// Row builders of the movement tables: the operation header and its write-off and transfer rows.
#include "pack/bens/InsertPatBem.h"

namespace pack {

// PATCONTROLEOPERACAO.
class PACK_API TnInsertPatControleOperacao : public TnInsertLinha {
public:
    explicit TnInsertPatControleOperacao(kestro::app::Context& context);
};

// PATBAIXABEMCONTACONTABIL.
class PACK_API TnInsertPatBaixaBemContaContabil : public TnInsertLinha {
public:
    explicit TnInsertPatBaixaBemContaContabil(kestro::app::Context& context);
};

// PATTRANSFBEMCONTACONTABIL.
class PACK_API TnInsertPatTransfBemContaContabil : public TnInsertLinha {
public:
    explicit TnInsertPatTransfBemContaContabil(kestro::app::Context& context);
};

} // namespace pack
