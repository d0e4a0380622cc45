#pragma once
// Message boxes recorded instead of shown, answered with `answer`.

#include "platform/vcl/Dialogs.h"
#include "support/ScopedSeam.h"

#include <QString>
#include <vector>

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
