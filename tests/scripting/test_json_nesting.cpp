// The JSON tree with nesting far deeper than any stack: reading (text and file), writing back and freeing.
// Each case runs in a child process, so that a crash fails the case instead of ending the test program.

#include "scripting/JSON.h"

#include "platform/rtl/Exceptions.h"
#include "support/HangGuard.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace scripting;

namespace {

constexpr int kDepth = 100000;

// Runs `body` in a child process; the case passes when the child ends normally with `body` answering true.
void inChildProcess(const std::function<bool()>& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HangGuard guard("deep JSON case", 120);
            std::_Exit(body() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

bool verdict(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what);
    return ok;
}

QString nestedArrays(int depth) {
    return QString(depth, u'[') + QString(depth, u']');
}

QString nestedObjects(int depth) {
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("{\"k\":");
    text += QStringLiteral("1");
    return text + QString(depth, u'}');
}

// Depth of the chain of first children below `n`, and whether its innermost node is an empty array.
int chainDepth(const TJSON& root, bool& innermostEmptyArray) {
    int depth = 0;
    const TJSON* n = &root;
    for (TJSONPtr keep; n->Count() > 0; ++depth) {
        keep = const_cast<TJSON*>(n)->Value(0);
        n = keep.get();
    }
    innermostEmptyArray = n->getType(dtUnset) == dtArray;
    return depth;
}

} // namespace

TEST(JsonNestingDeathTest, DeepArraysReadWriteBackAndFree) {
    inChildProcess([] {
        const QString text = nestedArrays(kDepth);
        auto root = std::make_unique<TJSON>();
        root->SetCode(text);
        bool empty = false;
        const int depth = chainDepth(*root, empty);
        bool ok = verdict(depth == kDepth - 1 && empty, "the tree holds every level");
        ok = verdict(root->Code() == text, "the text written back is the text read") && ok;
        root.reset();
        return ok;
    });
}

TEST(JsonNestingDeathTest, DeepObjectsReadWriteBackAndFree) {
    inChildProcess([] {
        const QString text = nestedObjects(kDepth);
        auto root = std::make_unique<TJSON>();
        root->SetCode(text);
        const QString back = root->Code();
        root.reset();
        return verdict(back == text, "the text written back is the text read");
    });
}

TEST(JsonNestingDeathTest, DeepFileLoadsAndTheTreeIsReplacedAndCleared) {
    inChildProcess([] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deep.json"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return verdict(false, "the file is written");
        // one bracket a line: the reader joins the trimmed lines
        for (int i = 0; i < kDepth; ++i)
            f.write("  [\r\n");
        for (int i = 0; i < kDepth; ++i)
            f.write("]\n");
        f.close();
        TJSON root;
        root.LoadFromFile(path, true);
        bool empty = false;
        bool ok = verdict(chainDepth(root, empty) == kDepth - 1 && empty, "the loaded tree holds every level");
        root.LoadFromFile(path, false); // a second load frees the first tree
        ok = verdict(root.Count() == 1, "the second load") && ok;
        root.setType(dtValue); // a value node drops its children
        ok = verdict(root.Count() == 0, "the kind change frees the tree") && ok;
        root.SetCode(nestedArrays(kDepth));
        root.Remove(0);
        root.SetCode(nestedArrays(kDepth));
        root.Clear();
        return verdict(root.Count() == 0, "removing and clearing free the tree") && ok;
    });
}

TEST(JsonNestingDeathTest, DeepUnclosedTextFailsAndKeepsWhatWasRead) {
    inChildProcess([] {
        TJSON root;
        bool raised = false;
        try {
            root.SetCode(QString(kDepth, u'[') + QStringLiteral("1,x"));
        } catch (const rtl::Exception& e) {
            raised = e.Message() == QStringLiteral("JSON parsing error \"x\" is a bullshit");
        }
        bool empty = true;
        const bool kept = chainDepth(root, empty) == kDepth && !empty;
        return verdict(raised, "the parse error names the rest") && verdict(kept, "the tree read so far stays");
    });
}

TEST(JsonNestingDeathTest, DeepTreeBuiltByIndexLookupIsWrittenAndFreed) {
    inChildProcess([] {
        auto root = std::make_shared<TJSON>();
        TJSONPtr n = root;
        for (int i = 0; i < kDepth; ++i) {
            n->setArray(1);
            n = n->Value(0);
        }
        n.reset();
        const bool ok =
            verdict(root->getJSON() == nestedArrays(kDepth).replace(QStringLiteral("[]"), QStringLiteral("[\"\"]")),
                    "the written text");
        root.reset();
        return ok;
    });
}
