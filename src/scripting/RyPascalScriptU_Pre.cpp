// The host's own directives: the program folder, file tests and form variables. Each directive is replaced on its
// own line, so the user's line numbers stay as written.

#include "platform/pascal/PsHostObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Component.h"
#include "scripting/RyPascalScriptU.h"

namespace scripting {

// The match ignores case and the folder goes in bare, with no quotes added. A script that wants a
// string literal writes its own quotes around the directive, as in '{$FilePath}\a.txt'.
QString ReplaceFilePath(const QString& script, const QString& programFolder) {
    QString s = script;
    return s.replace(QStringLiteral("{$FilePath}"), programFolder, Qt::CaseInsensitive);
}

QString ReplaceFileExists(const QString& script, const std::function<bool(const QString&)>& exists) {
    static const QString kTag = QStringLiteral("{$fileexists(");
    QString s = script;
    // Remembers where the previous search hit. A replacement leaves at least four characters
    // there, so the next directive starts further on, and a repeated position can only mean that
    // nothing was replaced.
    qsizetype last = -1;
    for (;;) {
        const qsizetype p = s.indexOf(kTag, 0, Qt::CaseInsensitive);
        if (p < 0 || p == last) break;
        last = p;
        const qsizetype e = s.indexOf(u'}', p);
        if (e < 0) continue; // unchanged: the next search finds the same place and stops
        const QString directive = s.mid(p, e - p + 1);
        const qsizetype open = directive.indexOf(u'(');
        const qsizetype close = directive.indexOf(u')', open + 1);
        // Takes the text between the parentheses as it stands: {$FileExists(C:\a.txt)} asks for
        // C:\a.txt. Without a closing parenthesis the test still runs, with an empty path.
        const QString path = close < 0 ? QString() : directive.mid(open + 1, close - open - 1);
        s.replace(directive, exists(path) ? QStringLiteral("true") : QStringLiteral("false"), Qt::CaseInsensitive);
    }
    return s;
}

void ReplaceCompFinder(QString& script, std::vector<std::unique_ptr<TRyFormVariable>>& vars) {
    static const QString kTag = QStringLiteral("{$compfinder");
    vars.clear();
    QStringList collected;
    for (qsizetype from = 0;;) {
        const qsizetype p = script.indexOf(kTag, from, Qt::CaseInsensitive);
        if (p < 0) break;
        const qsizetype e = script.indexOf(u'}', p);
        if (e < 0) break;
        const QString text = script.mid(p, e - p + 1);
        // One entry per distinct text, since the replacement below changes all copies of it at
        // once.
        if (!collected.contains(text, Qt::CaseInsensitive)) collected << text;
        from = e + 1;
    }
    int id = 0;
    for (const QString& text : collected) {
        QString body = text.trimmed().toLower();
        body.remove(kTag);
        body.remove(u'}');
        QStringList items;
        for (const QString& part : body.split(u','))
            if (!part.trimmed().isEmpty()) items << part.trimmed();
        // Directives handled before the faulty one are already replaced in script and stay listed
        // in vars when this raises.
        if (items.size() < 3) throw rtl::Exception(QStringLiteral("RyForm variable kullanım hatası."));
        auto v = std::make_unique<TRyFormVariable>();
        v->FullText = text;
        v->FormName = items[0];
        v->CompName = items[1];
        // Everything was lowered first, so {$CompFinder Form1, Edit1, TEdit, Box} becomes
        // "box:tedit;" and looks for edit1 on form1. Without the fourth item the variable is
        // called edit1.
        v->VarName = items.size() > 3 ? items[3] : items[1];
        v->CompClassName = items[2];
        v->ID = ++id;
        script.replace(v->FullText, QStringLiteral("%1:%2;").arg(v->VarName, v->CompClassName), Qt::CaseInsensitive);
        vars.push_back(std::move(v));
    }
    if (vars.empty()) return;
    QStringList lines{QString(), QString(),
                      QStringLiteral("procedure SetRyFormVaraible(AComponent: TComponent; AIndex: Integer);"),
                      QStringLiteral("begin")};
    for (const auto& v : vars)
        lines << QStringLiteral(" if (AIndex=%1) then %2 := %3(AComponent);")
                     .arg(v->ID)
                     .arg(v->VarName, v->CompClassName);
    lines << QStringLiteral("end;") << QString();
    // The setter goes after the user's text, so no line of the script moves.
    // ComponentToGlobalVariable finds it by this name.
    script += u'\n' + lines.join(u'\n');
}

QObject* TRyPascalScript::ComponentToGlobalVariable(QObject* AComponent, const QString& ACompName) {
    if (FRyFormVariableList.empty() || !AComponent) return AComponent;
    const pascal::TPSProcHandle proc = FPSScript->GetProcMethod(QStringLiteral("SetRyFormVaraible"));
    if (!proc) return AComponent;
    auto* comp = dynamic_cast<vcl::TComponent*>(AComponent);
    const QString name = (comp ? comp->Name() : AComponent->objectName()).toUpper();
    const QString className = pascal::ScriptClassNameOf(AComponent->metaObject()).toUpper();
    for (const auto& v : FRyFormVariableList) {
        const QString form = v->FormName.toUpper();
        // The form part of a directive may match the component's own name, the name the caller
        // passed or the script class name, each without regard to case.
        if (form != name && form != ACompName.toUpper() && form != className) continue;
        vcl::TComponent* found = comp ? comp->FindComponent(v->CompName) : nullptr;
        if (!found) continue;
        // The ID picks the branch in the generated setter, so exactly one script variable receives
        // the component.
        proc({pascal::WrapQObject(*FPSScript->Exec(), found->AsObject()), pascal::Value::fromInt(v->ID)});
    }
    return AComponent;
}

} // namespace scripting
