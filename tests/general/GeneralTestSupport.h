#pragma once
// A temporary program folder (MIRLET_HOME) and recorded message boxes for the general component's tests.

#include "platform/vcl/Dialogs.h"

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
    QByteArray old;
    bool had;
    TempProgramFolder() : had(qEnvironmentVariableIsSet("MIRLET_HOME")) {
        old = qgetenv("MIRLET_HOME");
        qputenv("MIRLET_HOME", (dir.path() + "/Mirlet").toUtf8());
    }
    ~TempProgramFolder() {
        if (had)
            qputenv("MIRLET_HOME", old);
        else
            qunsetenv("MIRLET_HOME");
    }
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
    vcl::TMessageBoxFunc old;
    BoxRecorder() {
        old = vcl::SetMessageBoxFunc([this](const QString& t, const QString& c, unsigned f) {
            boxes.push_back({t, c, f});
            return answer;
        });
    }
    ~BoxRecorder() { vcl::SetMessageBoxFunc(old); }
};
