#pragma once
// Parser from tokens to the syntax tree, with separate entry points for a whole program,
// a routine header text, a type text and a lone expression.

#include "platform/pascal/PsAst.h"

namespace pascal {

struct ParseError {
    SrcPos at;
    QString text;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, AstArena& arena);

    // A program: [program X;] [uses ...;] declarations [begin ... end.]. Recovers at declaration level.
    std::unique_ptr<ProgramAst> parseProgram();
    // One routine header ("function F(A: Integer): string; overload;"); the closing ";" is optional.
    Header* parseHeaderText();
    // A type text ("(a, b, c);", "set of TX", "record ... end", "array of string"...).
    TypeSpec* parseTypeText();
    // A lone expression.
    Expr* parseExprText();

    const std::vector<ParseError>& errors() const { return m_errors; }

private:
    const Token& cur() const { return m_toks[m_pos]; }
    const Token& peek(int k = 1) const;
    bool at(Tok t) const { return cur().kind == t; }
    bool accept(Tok t);
    const Token& expect(Tok t);
    QString expectIdent();
    [[noreturn]] void fail(const QString& text);
    [[noreturn]] void failExpected(const QString& what);
    bool isDirective(const QString& up) const;

    void parseConstSection(std::vector<Decl*>& out);
    void parseTypeSection(std::vector<Decl*>& out);
    void parseVarSection(std::vector<Decl*>& out);
    Decl* parseRoutine();
    Header* parseHeader(bool inProgram);
    void parseParams(Header* h);
    TypeSpec* parseType();
    TypeSpec* parseParamType();
    TypeSpec* parseDim();
    void parseClassBody(TypeSpec* t);
    void sync(bool topLevel);

    Stmt* parseCompound();
    void parseStmtList(std::vector<Stmt*>& out, std::initializer_list<Tok> enders);
    Stmt* parseStmt();

    Expr* parseExpr();
    Expr* parseSimple();
    Expr* parseTerm();
    Expr* parseFactor();
    Expr* parsePostfix(Expr* e);
    Expr* makeExpr(EOp op, const SrcPos& at);
    Expr* binary(Tok op, Expr* l, Expr* r, const SrcPos& at);

    std::vector<Token> m_toks;
    size_t m_pos = 0;
    AstArena& m_arena;
    std::vector<ParseError> m_errors;
    bool m_inRoutine = false;
    // Depth of real nesting: statements and types inside others, parentheses, calls inside calls, member and index
    // chains. Bounded so that the later passes, which recurse over it, cannot exhaust the stack. Operator chains and
    // else-if chains are siblings, not nesting: the later passes walk them without recursion.
    int m_nest = 0;
    struct Nest {
        explicit Nest(int& n) : depth(n), saved(n) {}
        ~Nest() { depth = saved; }
        int& depth;
        int saved;
    };
    void deeper();
};

} // namespace pascal
