/*
 * Builds syntax trees from a token vector by recursive descent, with all methods moving the shared
 * position m_pos through accept(), expect() and expectIdent() or by direct steps. Nodes come from
 * the caller's arena as raw pointers that nothing here deletes. Errors are thrown as ParseError by
 * fail(): parseProgram() catches them, stores them in m_errors and resumes at a later declaration
 * through sync(), while the methods for a single header, type or expression let them pass to their
 * caller. Lookahead and loops rely on the token list ending with Eof.
 */
#include "platform/pascal/PsParser.h"

namespace pascal {

namespace {
// Counts calls of deeper(), not source levels: one nested parenthesis costs two, one in
// parseExpr() and one in parseFactor().
constexpr int kMaxNesting = 1000;
}

// Appends an Eof token if the list is empty or ends otherwise. The unguarded steps of m_pos
// elsewhere depend on this, since a token that is not Eof then has a successor.
Parser::Parser(std::vector<Token> tokens, AstArena& arena) : m_toks(std::move(tokens)), m_arena(arena) {
    if (m_toks.empty() || m_toks.back().kind != Tok::Eof) m_toks.push_back(Token{});
}

// Looking past the end gives the last token, Eof, so callers can test what follows without
// checking the range.
const Token& Parser::peek(int k) const {
    size_t p = m_pos + size_t(k);
    return p < m_toks.size() ? m_toks[p] : m_toks.back();
}

// Consumes the token only if it matches. The position never moves beyond the last token, so
// accepting Eof returns true and stays there.
bool Parser::accept(Tok t) {
    if (cur().kind != t) return false;
    if (m_pos + 1 < m_toks.size()) ++m_pos;
    return true;
}

// Like accept(), but a mismatch throws. The reference is taken before the step, so the caller gets
// the token that was consumed.
const Token& Parser::expect(Tok t) {
    if (cur().kind != t) failExpected(Lexer::tokenText(t));
    const Token& r = cur();
    if (m_pos + 1 < m_toks.size()) ++m_pos;
    return r;
}

// Keywords are refused, as the lexer gives them kinds of their own. The step needs no range check
// because an identifier cannot be the closing Eof.
QString Parser::expectIdent() {
    if (cur().kind != Tok::Ident) failExpected(QStringLiteral("identifier"));
    QString s = cur().text;
    ++m_pos;
    return s;
}

// Does not return: it throws with the position of the current token, so callers need no code for
// the failed case behind it.
void Parser::fail(const QString& text) {
    throw ParseError{cur().at, text};
}

// An identifier is shown by its own text and other tokens by their kind, as in: ';' expected but
// 'foo' found.
void Parser::failExpected(const QString& what) {
    QString found = cur().kind == Tok::Ident ? QStringLiteral("'%1'").arg(cur().text) : Lexer::tokenText(cur().kind);
    fail(QStringLiteral("%1 expected but %2 found").arg(what, found));
}

// Called by the methods that recurse, so that deeply nested input ends in a parse error before it
// can use up the call stack.
void Parser::deeper() {
    if (++m_nest > kMaxNesting) fail(QStringLiteral("Nesting too deep"));
}

// The word must already be in upper case. These words are ordinary identifiers to the lexer and
// have a special meaning only behind a routine header, so they remain usable as names.
bool Parser::isDirective(const QString& up) const {
    static const QStringList dirs = {"OVERLOAD", "FORWARD", "EXTERNAL", "STDCALL",     "REGISTER", "CDECL",   "PASCAL",
                                     "SAFECALL", "VIRTUAL", "OVERRIDE", "REINTRODUCE", "ABSTRACT", "DYNAMIC", "STATIC"};
    return dirs.contains(up);
}

Expr* Parser::makeExpr(EOp op, const SrcPos& at) {
    Expr* e = m_arena.make<Expr>();
    e->op = op;
    e->at = at;
    return e;
}

// The position is that of the operator, not of the left operand.
Expr* Parser::binary(Tok op, Expr* l, Expr* r, const SrcPos& at) {
    Expr* e = makeExpr(EOp::Binary, at);
    e->tok = op;
    e->a = l;
    e->b = r;
    return e;
}

// ---- entry points

std::unique_ptr<ProgramAst> Parser::parseProgram() {
    // Returns a tree even if there were errors; it then holds the declarations that were
    // completed. The optional program and uses clauses have their own try, so a mistake there does
    // not prevent the declarations from being read.
    auto p = std::make_unique<ProgramAst>();
    try {
        if (accept(Tok::KwProgram)) {
            p->name = expectIdent();
            expect(Tok::Semicolon);
        }
        if (accept(Tok::KwUses)) {
            do {
                p->uses << expectIdent();
            } while (accept(Tok::Comma));
            expect(Tok::Semicolon);
        }
    } catch (const ParseError& e) {
        m_errors.push_back(e);
        sync(true);
    }
    // Each round reads one section or routine. A section adds every declaration as soon as its
    // semicolon is read, so an error later in it loses only the unfinished one.
    for (;;) {
        try {
            switch (cur().kind) {
            case Tok::KwConst:
                parseConstSection(p->decls);
                break;
            case Tok::KwType:
                parseTypeSection(p->decls);
                break;
            case Tok::KwVar:
                parseVarSection(p->decls);
                break;
            case Tok::KwProcedure:
            case Tok::KwFunction:
            case Tok::KwConstructor:
            case Tok::KwDestructor:
                p->decls.push_back(parseRoutine());
                break;
            case Tok::KwBegin:
                p->mainAt = cur().at;
                p->main = parseCompound();
                expect(Tok::Dot);
                return p;
            case Tok::KwEnd:
                // "end." alone: an empty main block
                p->mainAt = cur().at;
                ++m_pos;
                expect(Tok::Dot);
                p->main = m_arena.make<Stmt>();
                p->main->op = SOp::Compound;
                return p;
            // A text without a main block is accepted: main is left unset and no error is added.
            case Tok::Eof:
                return p;
            default:
                failExpected(QStringLiteral("'begin'"));
            }
        } catch (const ParseError& e) {
            m_errors.push_back(e);
            // m_inRoutine is still set if the error came from within parseRoutine(). Then const,
            // type and var may belong to that routine's locals and must not be taken for sections
            // of the program. The flag is cleared here because the throw skipped the reset in
            // parseRoutine().
            sync(!m_inRoutine);
            m_inRoutine = false;
        }
    }
}

// Steps over the failing token first, even if it is one of the stop tokens. Each recovery before
// Eof thus uses up at least one token, and the loop in parseProgram() cannot hang on the same
// spot.
void Parser::sync(bool topLevel) {
    // skip to the start of the next declaration
    if (cur().kind != Tok::Eof) ++m_pos;
    for (;;) {
        Tok t = cur().kind;
        if (t == Tok::Eof || t == Tok::KwProcedure || t == Tok::KwFunction || t == Tok::KwConstructor ||
            t == Tok::KwDestructor)
            return;
        if (topLevel && (t == Tok::KwConst || t == Tok::KwType || t == Tok::KwVar)) return;
        ++m_pos;
    }
}

// Reads a header that stands alone, for which the closing semicolon is optional, and insists that
// nothing follows it.
Header* Parser::parseHeaderText() {
    Header* h = parseHeader(false);
    if (!at(Tok::Eof)) failExpected(QStringLiteral("end of header"));
    return h;
}

// Allows one semicolon behind the type, then requires the end of the text.
TypeSpec* Parser::parseTypeText() {
    TypeSpec* t = parseType();
    accept(Tok::Semicolon);
    if (!at(Tok::Eof)) failExpected(QStringLiteral("end of type"));
    return t;
}

Expr* Parser::parseExprText() {
    Expr* e = parseExpr();
    if (!at(Tok::Eof)) failExpected(QStringLiteral("end of expression"));
    return e;
}

// ---- declarations

void Parser::parseConstSection(std::vector<Decl*>& out) {
    expect(Tok::KwConst);
    // The section goes on as long as an identifier follows the semicolon, which is why another
    // keyword is enough to end it.
    do {
        Decl* d = m_arena.make<Decl>();
        d->kind = Decl::Const;
        d->at = cur().at;
        d->name = expectIdent();
        if (accept(Tok::Colon)) d->type = parseType();
        expect(Tok::Eq);
        // Applies only if the array type is written out here. With a named type or none, the
        // parenthesis starts an ordinary expression. Even (5) is a list in this place, with one
        // element.
        if (d->type && d->type->kind == TypeSpec::Array && at(Tok::LParen)) {
            // a typed array constant: (v1, v2, ...)
            Expr* list = makeExpr(EOp::SetCons, cur().at);
            // Tells this list from a set in brackets, which uses the same node kind but leaves the
            // flag alone.
            list->hasParens = true;
            ++m_pos;
            do {
                list->args.push_back(parseExpr());
            } while (accept(Tok::Comma));
            expect(Tok::RParen);
            d->value = list;
        } else {
            d->value = parseExpr();
        }
        expect(Tok::Semicolon);
        out.push_back(d);
    } while (at(Tok::Ident));
}

void Parser::parseTypeSection(std::vector<Decl*>& out) {
    expect(Tok::KwType);
    // Like the constants, the entries run on until something other than an identifier follows.
    do {
        Decl* d = m_arena.make<Decl>();
        d->kind = Decl::Type;
        d->at = cur().at;
        d->name = expectIdent();
        expect(Tok::Eq);
        d->type = parseType();
        expect(Tok::Semicolon);
        out.push_back(d);
    } while (at(Tok::Ident));
}

void Parser::parseVarSection(std::vector<Decl*>& out) {
    expect(Tok::KwVar);
    do {
        Decl* d = m_arena.make<Decl>();
        d->kind = Decl::Var;
        d->at = cur().at;
        // Names sharing a type share one node: a, b: Integer gives a single Decl with two entries
        // in names, and an initial value belongs to the group.
        do {
            d->names << expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::Colon);
        d->type = parseType();
        if (accept(Tok::Eq)) d->value = parseExpr();
        expect(Tok::Semicolon);
        out.push_back(d);
    } while (at(Tok::Ident));
}

Decl* Parser::parseRoutine() {
    Decl* d = m_arena.make<Decl>();
    d->kind = Decl::Routine;
    d->at = cur().at;
    // Set before the header is read, so that a mistake in the header also counts as inside the
    // routine when parseProgram() recovers.
    m_inRoutine = true;
    d->header = parseHeader(true);
    d->name = d->header->name;
    // Such a routine has no body. parseHeader() has already consumed the directives and their
    // semicolons, so the next declaration starts here.
    if (d->header->directives.contains(QStringLiteral("FORWARD")) ||
        d->header->directives.contains(QStringLiteral("EXTERNAL"))) {
        m_inRoutine = false;
        return d;
    }
    // Local sections may come in any order and repeat. Routines within routines are not read: a
    // procedure at this point fails with 'begin' expected.
    for (;;) {
        if (at(Tok::KwConst))
            parseConstSection(d->locals);
        else if (at(Tok::KwType))
            parseTypeSection(d->locals);
        else if (at(Tok::KwVar))
            parseVarSection(d->locals);
        else
            break;
    }
    if (!at(Tok::KwBegin)) failExpected(QStringLiteral("'begin'"));
    d->body = parseCompound();
    expect(Tok::Semicolon);
    m_inRoutine = false;
    return d;
}

// Shared by routines in a program and by headers given as separate text. inProgram decides only
// whether a missing semicolon after the signature is an error.
Header* Parser::parseHeader(bool inProgram) {
    Header* h = m_arena.make<Header>();
    h->at = cur().at;
    switch (cur().kind) {
    case Tok::KwProcedure:
        h->kind = Header::Procedure;
        break;
    case Tok::KwFunction:
        h->kind = Header::Function;
        break;
    case Tok::KwConstructor:
        h->kind = Header::Constructor;
        break;
    case Tok::KwDestructor:
        h->kind = Header::Destructor;
        break;
    default:
        // Throws, so the step below is reached with one of the four routine keywords only.
        failExpected(QStringLiteral("'procedure' or 'function'"));
    }
    ++m_pos;
    h->name = expectIdent();
    // In TFoo.Bar the first name turns out to be the class once the dot is seen, so it moves to
    // ofClass and the second becomes the name.
    if (accept(Tok::Dot)) {
        h->ofClass = h->name;
        h->name = expectIdent();
    }
    if (at(Tok::LParen)) parseParams(h);
    if (h->kind == Header::Function) {
        expect(Tok::Colon);
        h->result = parseParamType();
    }
    // Without a semicolon a separate header ends here and has no directives; in a program expect()
    // throws.
    if (!accept(Tok::Semicolon)) {
        if (inProgram) expect(Tok::Semicolon);
        return h;
    }
    // Directives are stored in upper case, which parseRoutine() relies on when it looks for
    // FORWARD and EXTERNAL. The first other identifier ends the loop and is left for the caller.
    while (at(Tok::Ident) && isDirective(cur().text.toUpper())) {
        QString d = cur().text.toUpper();
        ++m_pos;
        h->directives << d;
        if (d == u"EXTERNAL") {
            if (!at(Tok::StrLit)) failExpected(QStringLiteral("library name"));
            h->externalText = cur().text;
            ++m_pos;
            // NAME, INDEX and DELAYED may follow the library in any order. The first two count
            // only with a literal of the right kind behind them; otherwise the word is left
            // unread. DELAYED is accepted but not stored.
            for (;;) {
                const QString w = at(Tok::Ident) ? cur().text.toUpper() : QString();
                if (w == u"NAME" && peek().kind == Tok::StrLit) {
                    h->externalName = peek().text;
                    m_pos += 2;
                } else if (w == u"INDEX" && peek().kind == Tok::IntLit) {
                    h->externalIndex = int(peek().ival);
                    m_pos += 2;
                } else if (w == u"DELAYED") {
                    ++m_pos;
                } else {
                    break;
                }
            }
        }
        // The last directive may lack its semicolon; what follows it is then left to the caller.
        if (!accept(Tok::Semicolon)) break;
    }
    return h;
}

void Parser::parseParams(Header* h) {
    expect(Tok::LParen);
    // Empty parentheses mean no parameters, the same as leaving them out.
    if (accept(Tok::RParen)) return;
    do {
        ParamDecl p;
        p.at = cur().at;
        if (accept(Tok::KwVar))
            p.mode = ParamInfo::Var;
        else if (accept(Tok::KwConst))
            p.mode = ParamInfo::Const;
        else if (accept(Tok::KwOut))
            p.mode = ParamInfo::Out;
        // One ParamDecl stands for a group: a, b: Integer is a single entry with two names, so the
        // size of params is not the number of parameters.
        do {
            p.names << expectIdent();
        } while (accept(Tok::Comma));
        // The type is optional, as in var Buf, and stays unset then.
        if (accept(Tok::Colon)) p.type = parseParamType();
        if (accept(Tok::Eq)) p.defaultValue = parseExpr();
        h->params.push_back(p);
    } while (accept(Tok::Semicolon));
    expect(Tok::RParen);
}

// The narrower type syntax for parameters, results and pointer targets: a name or array of, but no
// record, range or bounds. An array without of right behind it ends in expectIdent() and fails.
TypeSpec* Parser::parseParamType() {
    Nest nest(m_nest);
    deeper();
    if (at(Tok::KwArray) && peek().kind == Tok::KwOf) {
        TypeSpec* t = m_arena.make<TypeSpec>();
        t->kind = TypeSpec::Array;
        t->at = cur().at;
        m_pos += 2;
        // An array of const has no element type, so elem stays unset and the flag marks it.
        if (accept(Tok::KwConst))
            t->arrayOfConst = true;
        else
            t->elem = parseParamType();
        return t;
    }
    TypeSpec* t = m_arena.make<TypeSpec>();
    t->at = cur().at;
    t->kind = TypeSpec::Named;
    t->name = expectIdent();
    return t;
}

TypeSpec* Parser::parseDim() {
    // A single identifier up to the comma or bracket names an index type, as in array[Boolean];
    // anything else must be a range such as 0..9.
    if (at(Tok::Ident) && (peek().kind == Tok::RBracket || peek().kind == Tok::Comma)) {
        TypeSpec* t = m_arena.make<TypeSpec>();
        t->at = cur().at;
        t->name = expectIdent();
        return t;
    }
    TypeSpec* t = m_arena.make<TypeSpec>();
    t->kind = TypeSpec::Subrange;
    t->at = cur().at;
    t->lo = parseSimple();
    expect(Tok::DotDot);
    t->hi = parseSimple();
    return t;
}

// Picks the form by the first token. A leading packed is accepted before every form and leaves no
// trace in the tree.
TypeSpec* Parser::parseType() {
    Nest nest(m_nest);
    deeper();
    TypeSpec* t = m_arena.make<TypeSpec>();
    t->at = cur().at;
    accept(Tok::KwPacked);
    switch (cur().kind) {
    case Tok::LParen:
        ++m_pos;
        t->kind = TypeSpec::Enum;
        do {
            t->names << expectIdent();
        } while (accept(Tok::Comma));
        expect(Tok::RParen);
        return t;
    case Tok::KwSet:
        ++m_pos;
        expect(Tok::KwOf);
        t->kind = TypeSpec::Set;
        t->elem = parseType();
        return t;
    case Tok::KwRecord:
        ++m_pos;
        t->kind = TypeSpec::Record;
        while (!at(Tok::KwEnd)) {
            TypeSpec::Field f;
            f.at = cur().at;
            do {
                f.names << expectIdent();
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            f.type = parseType();
            t->fields.push_back(f);
            // The semicolon before end is optional; after a field without one, only end may
            // follow.
            if (!accept(Tok::Semicolon)) break;
        }
        expect(Tok::KwEnd);
        return t;
    case Tok::KwArray:
        ++m_pos;
        t->kind = TypeSpec::Array;
        // Without brackets dims stays empty, which marks an array with no fixed bounds. With
        // array[0..3, 0..7] it gets two entries.
        if (accept(Tok::LBracket)) {
            do {
                t->dims.push_back(parseDim());
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::KwOf);
        if (accept(Tok::KwConst))
            t->arrayOfConst = true;
        else
            t->elem = parseType();
        return t;
    case Tok::KwProcedure:
    case Tok::KwFunction: {
        t->kind = TypeSpec::Proc;
        Header* h = m_arena.make<Header>();
        h->at = cur().at;
        h->kind = at(Tok::KwFunction) ? Header::Function : Header::Procedure;
        ++m_pos;
        // The signature has no name here, so the header is built directly and not by
        // parseHeader().
        if (at(Tok::LParen)) parseParams(h);
        if (h->kind == Header::Function) {
            expect(Tok::Colon);
            h->result = parseParamType();
        }
        if (accept(Tok::KwOf)) {
            // object is not a keyword of the lexer, so the word arrives as an identifier and is
            // compared without regard to case.
            if (!at(Tok::Ident) || cur().text.compare(QLatin1String("object"), Qt::CaseInsensitive) != 0)
                failExpected(QStringLiteral("'object'"));
            ++m_pos;
            t->ofObject = true;
        }
        t->header = h;
        return t;
    }
    case Tok::KwClass:
        ++m_pos;
        t->kind = TypeSpec::Class;
        if (accept(Tok::KwOf)) {
            t->name = expectIdent();
            return t;
        }
        if (accept(Tok::LParen)) {
            // Only the first ancestor is kept; further names in the list are checked to be
            // identifiers and dropped.
            t->name = expectIdent();
            while (accept(Tok::Comma))
                expectIdent();
            expect(Tok::RParen);
        }
        if (at(Tok::Semicolon)) return t; // forward class declaration
        parseClassBody(t);
        return t;
    case Tok::Caret:
        ++m_pos;
        t->kind = TypeSpec::Pointer;
        t->elem = parseParamType();
        return t;
    case Tok::Ident:
        // An identifier directly before two dots is the lower bound of a range, as in First..Last,
        // and goes on to the default case.
        if (peek().kind != Tok::DotDot) {
            t->name = expectIdent();
            // string is an identifier to the lexer. With a bracket behind it the type becomes a
            // string of limited length, and lo holds the length expression.
            if (t->name.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0 && accept(Tok::LBracket)) {
                t->kind = TypeSpec::ShortString;
                t->lo = parseExpr();
                expect(Tok::RBracket);
            }
            return t;
        }
        [[fallthrough]];
    default:
        t->kind = TypeSpec::Subrange;
        t->lo = parseSimple();
        expect(Tok::DotDot);
        // The bounds are read by parseSimple(), which leaves a comparison sign alone. In var v:
        // 1..5 = 3 the = 3 must remain for parseVarSection() as the initial value; parseExpr()
        // would take it as 5 = 3.
        t->hi = parseSimple();
        return t;
    }
}

void Parser::parseClassBody(TypeSpec* t) {
    // members are kept as texts, one per declaration
    QString member;
    // Counts open parentheses, brackets and records. A semicolon splits members only at depth 0,
    // so parameter lists stay whole, and the end of a nested record is not taken for the end of
    // the class.
    int depth = 0;
    while (!(at(Tok::KwEnd) && depth == 0)) {
        if (at(Tok::Eof)) failExpected(QStringLiteral("'end'"));
        if (at(Tok::LParen) || at(Tok::LBracket) || at(Tok::KwRecord)) ++depth;
        if (at(Tok::RParen) || at(Tok::RBracket) || (at(Tok::KwEnd) && depth > 0)) --depth;
        if (at(Tok::Semicolon) && depth == 0) {
            if (!member.trimmed().isEmpty()) t->members << member.trimmed();
            member.clear();
        } else {
            const Token& k = cur();
            // Tokens are joined with spaces: procedure Foo(a: Integer) becomes procedure Foo ( a :
            // Integer ). A word without a semicolon, such as private, becomes part of the member
            // behind it.
            member += (k.kind == Tok::Ident    ? k.text
                       : k.kind == Tok::StrLit ? u'\'' + k.text + u'\''
                       : k.kind == Tok::IntLit ? QString::number(k.ival)
                                               : Lexer::tokenText(k.kind).remove(u'\'')) +
                      u' ';
        }
        ++m_pos;
    }
    // The last member may come without a semicolon.
    if (!member.trimmed().isEmpty()) t->members << member.trimmed();
    expect(Tok::KwEnd);
}

// ---- statements

Stmt* Parser::parseCompound() {
    Stmt* s = m_arena.make<Stmt>();
    s->op = SOp::Compound;
    s->at = cur().at;
    expect(Tok::KwBegin);
    parseStmtList(s->list, {Tok::KwEnd});
    expect(Tok::KwEnd);
    return s;
}

// Reads statements up to one of the enders but does not consume it, so the caller can see which
// one it was. After a statement there must be a semicolon or an ender. Empty statements are
// dropped, so doubled semicolons leave no node.
void Parser::parseStmtList(std::vector<Stmt*>& out, std::initializer_list<Tok> enders) {
    auto isEnder = [&] {
        for (Tok t : enders)
            if (at(t)) return true;
        return false;
    };
    for (;;) {
        if (isEnder()) return;
        // With several enders the message names the first one, so their order in the call shows in
        // the text the user sees.
        if (at(Tok::Eof)) failExpected(Lexer::tokenText(*enders.begin()));
        Stmt* s = parseStmt();
        if (s->op != SOp::Empty) out.push_back(s);
        if (accept(Tok::Semicolon)) continue;
        if (!isEnder()) failExpected(QStringLiteral("';'"));
        return;
    }
}

Stmt* Parser::parseStmt() {
    Nest nest(m_nest);
    deeper();
    Stmt* s = m_arena.make<Stmt>();
    s->at = cur().at;
    switch (cur().kind) {
    case Tok::KwBegin:
        return parseCompound();
    case Tok::KwIf:
        // an else-if chain is a list of siblings: read in a loop, each link deeper than none
        for (Stmt* link = s;;) {
            // The current token is an if on every pass: the switch ensures it for the first, the
            // test at the end of the loop for the others.
            ++m_pos;
            link->op = SOp::If;
            link->a = parseExpr();
            expect(Tok::KwThen);
            link->s1 = parseStmt();
            if (!accept(Tok::KwElse)) break;
            if (!at(Tok::KwIf)) {
                link->s2 = parseStmt();
                break;
            }
            // The next link is created here and filled by the next pass, so a long chain uses
            // neither call stack nor nesting count, though the nodes hang below each other through
            // s2.
            link->s2 = m_arena.make<Stmt>();
            link = link->s2;
            link->at = cur().at;
        }
        return s;
    case Tok::KwCase:
        ++m_pos;
        s->op = SOp::Case;
        s->a = parseExpr();
        expect(Tok::KwOf);
        // Each arm takes one or more labels separated by commas, each a value or a range such as
        // 1..5, and one statement, which may be empty. An arm without a semicolon must be the last
        // before else or end.
        while (!at(Tok::KwElse) && !at(Tok::KwEnd)) {
            CaseArm arm;
            do {
                Expr* l = parseExpr();
                if (at(Tok::DotDot)) {
                    SrcPos p = cur().at;
                    ++m_pos;
                    Expr* r = makeExpr(EOp::Range, p);
                    r->a = l;
                    r->b = parseExpr();
                    l = r;
                }
                arm.labels.push_back(l);
            } while (accept(Tok::Comma));
            expect(Tok::Colon);
            arm.body = parseStmt();
            s->arms.push_back(arm);
            if (!accept(Tok::Semicolon)) break;
        }
        if (accept(Tok::KwElse)) {
            s->hasElse = true;
            // The else part is a statement list up to end and needs no begin; it goes to list,
            // with hasElse telling an empty else from none.
            parseStmtList(s->list, {Tok::KwEnd});
        }
        expect(Tok::KwEnd);
        return s;
    case Tok::KwFor: {
        ++m_pos;
        s->op = SOp::For;
        // The loop variable must be a plain identifier; it becomes an expression node so that a, b
        // and c hold variable, start and end value alike.
        Expr* v = makeExpr(EOp::Ident, cur().at);
        v->name = expectIdent();
        s->a = v;
        expect(Tok::Assign);
        s->b = parseExpr();
        if (accept(Tok::KwDownto))
            s->down = true;
        else
            expect(Tok::KwTo);
        s->c = parseExpr();
        expect(Tok::KwDo);
        s->s1 = parseStmt();
        return s;
    }
    case Tok::KwWhile:
        ++m_pos;
        s->op = SOp::While;
        s->a = parseExpr();
        expect(Tok::KwDo);
        s->s1 = parseStmt();
        return s;
    case Tok::KwRepeat:
        ++m_pos;
        s->op = SOp::Repeat;
        parseStmtList(s->list, {Tok::KwUntil});
        expect(Tok::KwUntil);
        s->a = parseExpr();
        return s;
    case Tok::KwTry:
        ++m_pos;
        // The list stops before either word, and the word found decides which kind of statement
        // this is.
        parseStmtList(s->list, {Tok::KwExcept, Tok::KwFinally});
        if (accept(Tok::KwFinally)) {
            s->op = SOp::TryFinally;
            parseStmtList(s->elseList, {Tok::KwEnd});
            expect(Tok::KwEnd);
            return s;
        }
        expect(Tok::KwExcept);
        s->op = SOp::TryExcept;
        // on is an ordinary identifier to the lexer. As the first word after except it selects the
        // form with handlers; otherwise the whole part is read as plain statements.
        if (at(Tok::Ident) && cur().text.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) {
            while (at(Tok::Ident) && cur().text.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) {
                Handler h;
                h.at = cur().at;
                ++m_pos;
                // The first name is the variable if a colon follows, as in on E: EFoo do, and the
                // class if not, as in on EFoo do.
                QString first = expectIdent();
                if (accept(Tok::Colon)) {
                    h.varName = first;
                    h.className = expectIdent();
                } else {
                    h.className = first;
                }
                expect(Tok::KwDo);
                h.body = parseStmt();
                s->handlers.push_back(h);
                if (!accept(Tok::Semicolon)) break;
            }
            if (accept(Tok::KwElse)) {
                s->hasElse = true;
                parseStmtList(s->elseList, {Tok::KwEnd});
            }
        } else {
            // A plain except part becomes a single handler without class or variable name, whose
            // body is a compound built here, so both forms can be walked through handlers.
            Handler h;
            h.at = cur().at;
            Stmt* body = m_arena.make<Stmt>();
            body->op = SOp::Compound;
            body->at = cur().at;
            parseStmtList(body->list, {Tok::KwEnd});
            h.body = body;
            s->handlers.push_back(h);
        }
        expect(Tok::KwEnd);
        return s;
    case Tok::KwRaise:
        ++m_pos;
        s->op = SOp::Raise;
        // A raise directly before one of these tokens has no operand, and a stays unset.
        if (!at(Tok::Semicolon) && !at(Tok::KwEnd) && !at(Tok::KwElse) && !at(Tok::KwUntil)) s->a = parseExpr();
        return s;
    case Tok::KwWith:
        fail(QStringLiteral("'with' statements are not supported"));
    case Tok::Semicolon:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwElse:
    case Tok::KwExcept:
    case Tok::KwFinally:
        // The token is left unread, since it belongs to the caller: it separates statements or
        // closes the block around them.
        s->op = SOp::Empty;
        return s;
    default:
        break;
    }
    // The target and a call start alike, so an expression is read first and the := behind it
    // decides. Whether the target can be assigned to is not checked here.
    Expr* target = parseExpr();
    if (accept(Tok::Assign)) {
        s->op = SOp::Assign;
        s->a = target;
        s->b = parseExpr();
        return s;
    }
    s->op = SOp::ExprStmt;
    s->a = target;
    return s;
}

// ---- expressions

Expr* Parser::parseExpr() {
    // Comparisons bind loosest, below parseSimple() and parseTerm(). So a < 1 and b > 2 is read as
    // (a < (1 and b)) > 2, and conditions joined by and or or need parentheses.
    Nest nest(m_nest);
    deeper();
    Expr* l = parseSimple();
    for (;;) {
        Tok t = cur().kind;
        if (t == Tok::Eq || t == Tok::Ne || t == Tok::Lt || t == Tok::Le || t == Tok::Gt || t == Tok::Ge ||
            t == Tok::KwIn || t == Tok::KwIs) {
            SrcPos p = cur().at;
            ++m_pos;
            l = binary(t, l, parseSimple(), p);
        } else {
            return l;
        }
    }
}

Expr* Parser::parseSimple() {
    // No deeper() here or in parseTerm(): each way down leads to parseFactor(), which counts the
    // level.
    Nest nest(m_nest);
    Expr* l;
    if (at(Tok::Minus) || at(Tok::Plus)) {
        Tok t = cur().kind;
        SrcPos p = cur().at;
        ++m_pos;
        // The sign covers the whole first term and nothing more: -a * b + c becomes (-(a * b)) +
        // c. A leading plus leaves no node.
        Expr* operand = parseTerm();
        if (t == Tok::Minus) {
            l = makeExpr(EOp::Unary, p);
            l->tok = Tok::Minus;
            l->a = operand;
        } else {
            l = operand;
        }
    } else {
        l = parseTerm();
    }
    for (;;) {
        Tok t = cur().kind;
        if (t == Tok::Plus || t == Tok::Minus || t == Tok::KwOr || t == Tok::KwXor) {
            SrcPos p = cur().at;
            ++m_pos;
            l = binary(t, l, parseTerm(), p);
        } else {
            return l;
        }
    }
}

// Operators of this level group from the left: a div b * c is (a div b) * c. Note that and belongs
// here with the multiplications, while or is handled in parseSimple().
Expr* Parser::parseTerm() {
    Nest nest(m_nest);
    Expr* l = parseFactor();
    for (;;) {
        Tok t = cur().kind;
        if (t == Tok::Star || t == Tok::Slash || t == Tok::KwDiv || t == Tok::KwMod || t == Tok::KwAnd ||
            t == Tok::KwShl || t == Tok::KwShr || t == Tok::KwAs) {
            SrcPos p = cur().at;
            ++m_pos;
            l = binary(t, l, parseFactor(), p);
        } else {
            return l;
        }
    }
}

Expr* Parser::parseFactor() {
    Nest nest(m_nest);
    deeper();
    // The reference still names this token after m_pos has moved on, because the token vector does
    // not change during parsing; several cases below read t after the step.
    const Token& t = cur();
    SrcPos p = t.at;
    Expr* e = nullptr;
    switch (t.kind) {
    case Tok::IntLit:
        e = makeExpr(EOp::IntLit, p);
        e->cval = Value::fromInt(t.ival);
        ++m_pos;
        return e;
    case Tok::FloatLit:
        e = makeExpr(EOp::FloatLit, p);
        e->cval = Value::fromExt(t.fval);
        ++m_pos;
        return e;
    case Tok::StrLit:
        e = makeExpr(EOp::StrLit, p);
        e->name = t.text;
        ++m_pos;
        // String literals may take suffixes, as in 'abc'[1]; the number literals above return
        // without looking for any.
        return parsePostfix(e);
    case Tok::KwNil:
        ++m_pos;
        return makeExpr(EOp::NilLit, p);
    case Tok::KwNot:
    case Tok::Minus:
        ++m_pos;
        e = makeExpr(EOp::Unary, p);
        e->tok = t.kind == Tok::KwNot ? Tok::KwNot : Tok::Minus;
        // Takes a single factor, so not a = b means (not a) = b. A minus gets here only behind
        // another operator or sign, as in a * -b, since parseSimple() takes a leading one.
        e->a = parseFactor();
        return e;
    case Tok::Plus:
        ++m_pos;
        return parseFactor();
    case Tok::At:
        ++m_pos;
        e = makeExpr(EOp::AddrOf, p);
        // The operand must start with an identifier, and its suffixes bind first: @a.b[1] is the
        // address of a.b[1].
        e->a = parsePostfix([&] {
            Expr* id = makeExpr(EOp::Ident, cur().at);
            id->name = expectIdent();
            return id;
        }());
        return e;
    case Tok::LParen:
        ++m_pos;
        // Parentheses leave no node of their own; the grouping is kept by the shape of the tree.
        e = parseExpr();
        expect(Tok::RParen);
        return parsePostfix(e);
    case Tok::LBracket:
        ++m_pos;
        e = makeExpr(EOp::SetCons, p);
        // Empty brackets give a node without args. Elements may be single values or ranges, the
        // latter as Range nodes with their ends in a and b.
        if (!at(Tok::RBracket)) {
            do {
                Expr* el = parseExpr();
                if (at(Tok::DotDot)) {
                    SrcPos rp = cur().at;
                    ++m_pos;
                    Expr* r = makeExpr(EOp::Range, rp);
                    r->a = el;
                    r->b = parseExpr();
                    el = r;
                }
                e->args.push_back(el);
            } while (accept(Tok::Comma));
        }
        expect(Tok::RBracket);
        return e;
    case Tok::Ident:
        e = makeExpr(EOp::Ident, p);
        e->name = t.text;
        ++m_pos;
        return parsePostfix(e);
    case Tok::KwInherited:
        fail(QStringLiteral("'inherited' is not supported here"));
    default:
        failExpected(QStringLiteral("expression"));
    }
}

Expr* Parser::parsePostfix(Expr* e) {
    Nest nest(m_nest);
    deeper();
    // Every suffix counts towards the nesting limit although this is a loop, because each one puts
    // another node on top of e: a.b[1](x) becomes a Call on an Index on a Field, a tree as deep as
    // the chain is long.
    for (;; deeper()) {
        SrcPos p = cur().at;
        if (at(Tok::Dot)) {
            ++m_pos;
            Expr* f = makeExpr(EOp::Field, p);
            f->a = e;
            f->name = expectIdent();
            e = f;
        } else if (at(Tok::LBracket)) {
            ++m_pos;
            Expr* ix = makeExpr(EOp::Index, p);
            ix->a = e;
            // Indexes in one bracket share a node: a[i, j] is one Index with two args, while
            // a[i][j] is two nested ones.
            do {
                ix->args.push_back(parseExpr());
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
            e = ix;
        } else if (at(Tok::LParen)) {
            ++m_pos;
            Expr* c = makeExpr(EOp::Call, p);
            c->a = e;
            // Set even when the list is empty, and a name without parentheses gets no Call node at
            // all, so f() and f can be told apart.
            c->hasParens = true;
            if (!at(Tok::RParen)) {
                do {
                    c->args.push_back(parseExpr());
                } while (accept(Tok::Comma));
            }
            expect(Tok::RParen);
            e = c;
        } else if (at(Tok::Caret)) {
            ++m_pos; // dereference: pointers are not modelled, the value passes through
        } else {
            return e;
        }
    }
}

} // namespace pascal
