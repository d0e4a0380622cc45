#pragma once
// A temporary program folder (MIRLET_HOME) and recorded message boxes for the general component's tests.

#include "platform/vcl/Dialogs.h"

#include "support/ScopedEnv.h"
#include "support/ScopedSeam.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

struct TempProgramFolder {
    QTemporaryDir dir;
    ScopedEnv env{"MIRLET_HOME", dir.path() + "/Mirlet"};
    // The program folder with a trailing separator.
    QString home() const { return dir.path() + "/Mirlet/"; }
};

struct BoxRecorder {
    struct Box {
        QString text;
        QString caption;
        unsigned flags;
    };
    std::vector<Box> boxes;
    int answer = vcl::IDOK;
    ScopedSeam<vcl::TMessageBoxFunc> seam{vcl::SetMessageBoxFunc,
                                          [this](const QString& t, const QString& c, unsigned f) {
                                              boxes.push_back({t, c, f});
                                              return answer;
                                          }};
};
