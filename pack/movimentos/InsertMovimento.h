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

namespace pack {

// PATCFGBEM.
class PACK_API TnInsertPatCFGBem : public TnInsertLinha {
public:
    explicit TnInsertPatCFGBem(kestro::app::Context& context);
};

// PATCFGDACON (keyed by the asset: no generator).
class PACK_API TnInsertPatCFGDACON : public TnInsertLinha {
public:
    explicit TnInsertPatCFGDACON(kestro::app::Context& context);
};

// PATAGLUTINACAO.
class PACK_API TnInsertPatAglutinacao : public TnInsertLinha {
public:
    explicit TnInsertPatAglutinacao(kestro::app::Context& context);
};

// PATENCCONTACONTABIL.
class PACK_API TnInsertPatEncContaContabil : public TnInsertLinha {
public:
    explicit TnInsertPatEncContaContabil(kestro::app::Context& context);
};

} // namespace pack
