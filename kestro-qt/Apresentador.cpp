/*
 * Chooses the window that shows a data module by the module's run-time type: one for processes,
 * one for record keeping, and a plain notice for the rest, so the caller gets a window in every
 * case.
 */
#include "kestro-qt/Apresentador.h"

#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtTexto.h"
#include "kestro/app/Action.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/Textos.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/process/DMPowerParam.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestro::qt {

namespace {

class JanelaIndisponivel : public JanelaModulo {
public:
    // The layout and the label have this window as parent, so Qt deletes them with it.
    JanelaIndisponivel(TnDataModule& dm, QtUserInterface& ui) : JanelaModulo(dm, ui) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(ToQ(OvexSFuncaoIndisponivel), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        // The menu entry's caption names it for the person; the class name is no title.
        const app::TnAction* action = dm.GetAction();
        // A module opened without an action, or with an empty caption, gets the notice text as
        // title.
        setWindowTitle(ToQ(action && !action->Caption.empty() ? action->Caption : OvexSFuncaoIndisponivel));
    }
    bool Confirmado() const override { return false; } // nothing was shown to confirm
};

} // namespace

std::unique_ptr<JanelaModulo> CriarJanelaModulo(TnDataModule& dm, QtUserInterface& ui) {
    // The first match wins, so a module that is both kinds opens as a process.
    if (auto* process = dynamic_cast<TnDMPowerParam*>(&dm)) return std::make_unique<JanelaProcesso>(*process, ui);
    if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(&dm)) return std::make_unique<JanelaRegistro>(*cadastro, ui);
    return std::make_unique<JanelaIndisponivel>(dm, ui);
}

} // namespace kestro::qt
