#pragma once
// Holder of the after-conversion hook: after every database conversion the suite's standard
// registration jobs are inserted or brought up to date. The unit installs it before the
// framework starts.
namespace kestro::app {
class Context;
}

namespace ovex {

class TOvexJobCadastro {
public:
    static void DepoisConverter(kestro::app::Context& sender);
};

} // namespace ovex
