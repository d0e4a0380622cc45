#pragma once
// Seams for the tests: message boxes and the exception handler are recorded, never shown.

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"

#include <QString>
#include <QStringList>

struct RecordedBoxes {
    struct Box {
        QString text;
        QString caption;
        unsigned flags;
    };
    std::vector<Box> boxes;
    int answer = vcl::IDOK;
    vcl::TMessageBoxFunc old;
    RecordedBoxes() {
        old = vcl::SetMessageBoxFunc([this](const QString& t, const QString& c, unsigned f) {
            boxes.push_back({t, c, f});
            return answer;
        });
    }
    ~RecordedBoxes() { vcl::SetMessageBoxFunc(old); }
};

struct RecordedErrors {
    QStringList messages;
    QStringList classNames;
    vcl::TExceptionHandler old;
    RecordedErrors() {
        old = vcl::SetExceptionHandler([this](std::exception_ptr e) {
            messages << vcl::ExceptionMessage(e);
            classNames << vcl::ExceptionClassName(e);
        });
    }
    ~RecordedErrors() { vcl::SetExceptionHandler(old); }
};
