#pragma once
// Tokens of the script language and the lexer with the engine's own directives
// (include, define, conditional compilation).

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pascal {

enum class Tok : quint8 {
    Eof,
    Ident,
    IntLit,
    FloatLit,
    StrLit,
    // punctuation
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Dot,
    DotDot,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Caret,
    At,
    // keywords
    KwAnd,
    KwArray,
    KwAs,
    KwBegin,
    KwCase,
    KwClass,
    KwConst,
    KwConstructor,
    KwDestructor,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwFinally,
    KwFor,
    KwFunction,
    KwIf,
    KwIn,
    KwInherited,
    KwIs,
    KwMod,
    KwNil,
    KwNot,
    KwOf,
    KwOr,
    KwOut,
    KwPacked,
    KwProcedure,
    KwProgram,
    KwProperty,
    KwRaise,
    KwRecord,
    KwRepeat,
    KwSet,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwType,
    KwUntil,
    KwUses,
    KwVar,
    KwWhile,
    KwWith,
    KwXor,
};

struct SrcPos {
    int row = 0;
    int col = 0;
    int pos = 0;
    int file = 0; // 0: the main text; otherwise an included file (see Lexer::files)
};

struct Token {
    Tok kind = Tok::Eof;
    SrcPos at;
    QString text; // identifier as written, string literal value; empty for keywords
    union {
        qint64 ival = 0;  // IntLit
        long double fval; // FloatLit
    };
};

struct LexError {
    SrcPos at;
    QString text;
};

// Reads an included file: given the name in the directive, fills the text; false when it cannot.
using IncludeReader = std::function<bool(const QString& fileName, QString& text)>;

class Lexer {
public:
    Lexer(IncludeReader reader = {}, QSet<QString> defines = {});
    // Tokenizes the whole text; ends with an Eof token.
    std::vector<Token> run(const QString& text);
    const std::vector<LexError>& errors() const { return m_errors; }
    // Names of the included files, index = SrcPos::file (entry 0 is empty).
    const QStringList& files() const { return m_files; }

    static QString tokenText(Tok t);

private:
    void scan(const QString& text, int file, std::vector<Token>& out, int depth);
    bool directive(const QString& body, const SrcPos& at, std::vector<Token>& out, int depth);
    bool active() const;

    // One text for every spelling of an identifier: its tokens share it instead of each holding a copy.
    const QString& name(const QString& text, int from, int length);
    struct ViewHash {
        size_t operator()(std::u16string_view v) const noexcept;
    };
    std::unordered_map<std::u16string_view, QString, ViewHash> m_names; // keys view their values

    IncludeReader m_reader;
    QSet<QString> m_defines; // upper case
    struct Cond {
        bool parentActive;
        bool taking;
        bool elseSeen;
        SrcPos at;
    };
    std::vector<Cond> m_conds;
    std::vector<LexError> m_errors;
    QStringList m_files;
};

} // namespace pascal
