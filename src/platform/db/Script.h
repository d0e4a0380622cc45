#pragma once
// The script component: a text of statements split at a terminator and run one after the other on a
// connection's transaction, stopping at the first error.

#include "platform/db/ADConnection.h"
#include "platform/db/ADTransaction.h"

#include <functional>
#include <vector>

namespace db {

// One statement of a script and the line (1-based) of the script on which it starts.
struct TScriptCommand {
    QString Text;
    int Line = 0;
};

// Splits a script into statements at `terminator` (";" when empty). "SET TERM <new> <old>" (ended by the
// terminator in force) changes the terminator for what follows; a terminator inside a quoted text, a quoted
// name or a comment ("--", "/* */") ends nothing. Stray terminators and ";" between statements, and pieces
// holding only blanks or comments, are no statements.
std::vector<TScriptCommand> SplitScript(const QString& script, const QString& terminator);

class TADScript : public vcl::TObjectComponent {
    Q_OBJECT
public:
    explicit TADScript(vcl::TComponent* AOwner = nullptr);
    ~TADScript() override;

    TADConnection* Connection = nullptr;
    // Null: the connection's default transaction.
    TADTransaction* Transaction = nullptr;
    rtl::TStringList& SQLScripts() { return m_script; }
    QString CommandSeparator = QStringLiteral(";");
    bool StopOnError = true;
    // Each statement is handed to OnConsolePut before it runs.
    bool EchoCommands = false;
    // Kept for the callers that set it: no macro is ever expanded here.
    bool MacroExpand = false;

    std::function<void(TADScript* Sender, const QString& Text)> OnConsolePut;
    std::function<void(TADScript* Sender, const rtl::Exception& E)> OnError;

    // Runs the statements in order; the statements are sent as written (no parameter markers are read, so
    // procedure bodies keep their ":NAME" variables). "COMMIT [WORK]" and "ROLLBACK [WORK]" end the
    // transaction. True when every statement ran.
    bool ExecuteAll();
    // Statements that ran without error in the last ExecuteAll.
    int ExecutedCount() const { return m_executed; }
    // Where the statement that failed (or runs) starts: a line break, "Line ", its line and ": ", its first line.
    QString CallStack() const;

private:
    rtl::TStringList m_script;
    int m_executed = 0;
    TScriptCommand m_current;
};

} // namespace db
