/*
 * Each struct installs a recording lambda through its seam member, and a test declares one before
 * running the code that would show a box or report an exception, then reads the lists.
 */
#pragma once
// Seams for the tests: message boxes and the exception handler are recorded, never shown.

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"
#include "support/ScopedSeam.h"

#include <QString>
#include <QStringList>

struct RecordedBoxes {
    struct Box {
        QString text;
        QString caption;
        unsigned flags;
    };
    std::vector<Box> boxes;
    // Read at each call, so a test can change the reply between two boxes.
    int answer = vcl::IDOK;
    // Declared last so that the members the lambda uses exist before it is installed. It captures
    // this, so the object must stay at its address.
    ScopedSeam<vcl::TMessageBoxFunc> seam{vcl::SetMessageBoxFunc,
                                          [this](const QString& t, const QString& c, unsigned f) {
                                              boxes.push_back({t, c, f});
                                              return answer;
                                          }};
};

struct RecordedErrors {
    QStringList messages;
    QStringList classNames;
    ScopedSeam<vcl::TExceptionHandler> seam{vcl::SetExceptionHandler, [this](std::exception_ptr e) {
                                                messages << vcl::ExceptionMessage(e);
                                                classNames << vcl::ExceptionClassName(e);
                                            }};
};
