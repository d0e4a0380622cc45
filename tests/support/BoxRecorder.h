/*
 * Keeps the boxes the seam's lambda receives, in call order, for a test to read back through
 * Lines().
 */
#pragma once
// Message boxes recorded instead of shown, answered with `answer`.

#include "platform/vcl/Dialogs.h"
#include "support/ScopedSeam.h"

#include <QString>
#include <QStringList>
#include <vector>

struct BoxRecorder {
    struct Box {
        QString text;
        QString caption;
        unsigned flags;
    };
    std::vector<Box> boxes;
    int answer = vcl::IDOK;
    // Each box as "caption|text|flags (hex)".
    QStringList Lines() const {
        QStringList lines;
        // Flags of 36 come out as 24, with no 0x.
        for (const Box& b : boxes)
            lines << b.caption + u'|' + b.text + u'|' + QString::number(b.flags, 16);
        return lines;
    }
    // Declared last: the lambda reaches boxes and answer through this, so both must exist before
    // the seam and outlive it.
    ScopedSeam<vcl::TMessageBoxFunc> seam{vcl::SetMessageBoxFunc,
                                          [this](const QString& t, const QString& c, unsigned f) {
                                              boxes.push_back({t, c, f});
                                              return answer;
                                          }};
};
