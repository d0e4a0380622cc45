// The services the data grid takes from the general component: the default instance, its folders and its
// translation.

#include "general/RyGenelU_Grid.h"

#include "data/RyGridGenel.h"
#include "general/RyGenelU.h"
#include "platform/win/ShellAssoc.h"

using namespace data;

namespace general {

void RegisterGridServices() {
    static bool done = false;
    if (done) return;
    done = true;
    TGridGenelServices s;
    s.Default = []() -> vcl::TComponent* { return DefaultGenelCmp(); };
    s.Folder = [](vcl::TComponent* genel, TGridFolder folder) {
        auto* g = dynamic_cast<TRyGenelCmp*>(genel);
        if (!g) return QString();
        switch (folder) {
        case TGridFolder::Grid:
            return g->GridDizini();
        case TGridFolder::Ini:
            return g->IniDizini();
        case TGridFolder::Temp:
            return g->TempDizini();
        case TGridFolder::Program:
            return g->ProgramDizini();
        }
        return QString();
    };
    s.Translate = [](vcl::TComponent* genel, const QString& text) {
        auto* g = dynamic_cast<TRyGenelCmp*>(genel);
        return g ? g->_(text) : text;
    };
    // As the component's ShellExec opens it, and told when the desktop's opener gives up on the file.
    s.ShellExec = [](vcl::TComponent* genel, const QString& file, std::function<void()> notOpened) {
        return dynamic_cast<TRyGenelCmp*>(genel) && win::ShellExecute(file, QString(), std::move(notOpened));
    };
    SetGridGenelServices(std::move(s));
    RegisterGridExportCipher();
}

} // namespace general
