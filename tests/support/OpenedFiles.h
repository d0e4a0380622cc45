#pragma once
// The desktop's opener and the message boxes recorded: each file handed to the opener is kept, and the opener
// answers `opens`; each box is kept as "caption|text|flags (hex)".

#include "platform/vcl/Dialogs.h"
#include "platform/win/Shell.h"
#include "support/ScopedSeam.h"

#include <QStringList>
#include <QUrl>

struct OpenedFiles {
    bool opens = false;
    QStringList handed, boxes;
    ScopedSeam<win::ShellOpenHandler> shell{win::SetShellOpenHandler, [this](const QUrl& url) {
                                                handed << url.toLocalFile();
                                                return opens;
                                            }};
    ScopedSeam<vcl::TMessageBoxFunc> box{vcl::SetMessageBoxFunc,
                                         [this](const QString& text, const QString& caption, unsigned flags) {
                                             boxes << caption + "|" + text + "|" + QString::number(flags, 16);
                                             return vcl::IDOK;
                                         }};
    // Starts over with the opener answering `open`.
    void Reset(bool open) {
        opens = open;
        handed.clear();
        boxes.clear();
    }
};
