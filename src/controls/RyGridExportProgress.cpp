// The grid exports show their progress with the kit's progress bar, laid over the status bar's text.

#include "controls/RyDGEditors.h"

#include "controls/RYProgress.h"
#include "data/RyGridExport.h"
#include "platform/vcl/ComCtrls.h"

#include <QPointer>

namespace controls {
namespace {

using namespace data;

class ExportProgress : public IGridExportProgress {
public:
    ExportProgress(vcl::TStatusBar* bar, const QString& statement, int max) : m_bar(new TRYProgress(bar, bar)) {
        m_bar->SetMax(max);
        // Leaves 230 pixels free on the left and 2 on the right: a bar 800 wide gives 568.
        m_bar->SetBounds(230, 2, bar->Width() - 232, bar->Height() - 2);
        m_bar->SetForeColor(Qt::blue);
        m_bar->SetPosition(0);
        m_bar->SetStatement(statement);
        m_bar->show();
    }
    // The status bar is the progress bar's parent and may delete it first. The QPointer is then
    // null, and deleting null does nothing.
    ~ExportProgress() override { delete m_bar.data(); }
    void SetPosition(int Position) override {
        if (m_bar) m_bar->SetPosition(Position);
    }

private:
    QPointer<TRYProgress> m_bar;
};

} // namespace

void InstallGridExportProgress() {
    // The export owns the returned object, and destroying it removes the progress bar. The status
    // bar must not be null, since its size is read at once.
    SetGridExportProgressFactory([](vcl::TStatusBar* bar, const QString& statement, int max) {
        return std::unique_ptr<IGridExportProgress>(std::make_unique<ExportProgress>(bar, statement, max));
    });
}

} // namespace controls
