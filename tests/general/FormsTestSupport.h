#pragma once
// A main form with an MDI client, owning the general component, for the form-display tests.

#include "general/RyGenelU.h"
#include "platform/vcl/Forms.h"

#include <QMdiArea>
#include <QVBoxLayout>

struct MainWindow {
    vcl::TForm form;
    QMdiArea* client;
    general::TRyGenelCmp* genel;
    explicit MainWindow(QSize size = QSize(900, 600)) {
        auto* layout = new QVBoxLayout(&form);
        client = new QMdiArea(&form);
        layout->addWidget(client);
        form.resize(size);
        form.show();
        genel = new general::TRyGenelCmp(&form);
    }
};
