// The program's entry: everything a user sees at start is the framework's.
#include "kestro/program/ExecutarProjeto.h"

int main(int argc, char** argv) {
    void* mainForm = nullptr; // the framework may keep the main form here; never read
    return kestro::program::ExecutarProjeto("PAT - Dravik", nullptr, nullptr, &mainForm, nullptr, argc, argv);
}
