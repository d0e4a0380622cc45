/*
 * Calls a stored procedure on Firebird or SQL Server, either as a row source through the inherited
 * open or as a plain execution that fills output parameters. Prepare reads the parameter list from
 * the server's system tables, and BuildStatement turns it into the call text and the marker
 * values. Opening reaches BuildStatement through BindStatement, while ExecProc calls it directly
 * and copies the returned row into the parameters. For SQL Server, the declared types sit in a
 * second list whose index must match the parameter list. Changing the procedure name discards both
 * lists.
 */
#include "platform/db/ADStoredProc.h"

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {

const QString kMSSQLDriver = QStringLiteral("MSSQL");

// Names that pass here are later put into statement text without escaping, so the patterns leave
// out spaces, quotes, brackets and dots. An empty string fails; "@ID" passes only with the SQL
// Server pattern.
bool IsPlainIdentifier(const QString& s, bool sqlServer) {
    static const QRegularExpression fb(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    static const QRegularExpression ms(QStringLiteral("^[A-Za-z_@#][A-Za-z0-9_@#$]*$"));
    return (sqlServer ? ms : fb).match(s).hasMatch();
}

// Firebird's column types (RDB$FIELDS) as field types.
TFieldType FirebirdType(int type, int subType, int scale) {
    switch (type) {
    case 7:
        // A negative scale marks an integer column that holds a decimal: type 8 with scale -2
        // becomes ftBCD, with scale 0 ftInteger.
        return scale < 0 ? TFieldType::ftBCD : TFieldType::ftSmallint;
    case 8:
        return scale < 0 ? TFieldType::ftBCD : TFieldType::ftInteger;
    case 16:
        return scale < 0 ? TFieldType::ftBCD : TFieldType::ftLargeint;
    case 10:
    case 11:
    case 27:
        return TFieldType::ftFloat;
    case 12:
        return TFieldType::ftDate;
    case 13:
        return TFieldType::ftTime;
    case 35:
        return TFieldType::ftTimeStamp;
    case 23:
        return TFieldType::ftBoolean;
    case 261:
        return subType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
    // The remaining codes, character types among them, are handled as text.
    default:
        return TFieldType::ftString;
    }
}

TFieldType SqlServerType(const QString& type) {
    const QString t = type.toLower();
    if (t == QLatin1String("int")) return TFieldType::ftInteger;
    if (t == QLatin1String("bigint")) return TFieldType::ftLargeint;
    if (t == QLatin1String("smallint") || t == QLatin1String("tinyint")) return TFieldType::ftSmallint;
    if (t == QLatin1String("bit")) return TFieldType::ftBoolean;
    if (t == QLatin1String("decimal") || t == QLatin1String("numeric") || t == QLatin1String("money") ||
        t == QLatin1String("smallmoney"))
        return TFieldType::ftBCD;
    if (t == QLatin1String("float") || t == QLatin1String("real")) return TFieldType::ftFloat;
    if (t == QLatin1String("date")) return TFieldType::ftDate;
    if (t == QLatin1String("time")) return TFieldType::ftTime;
    // The plain date and time types are matched above, so this catches datetime, datetime2,
    // smalldatetime and datetimeoffset.
    if (t.contains(QLatin1String("datetime"))) return TFieldType::ftDateTime;
    if (t == QLatin1String("char") || t == QLatin1String("varchar") || t == QLatin1String("text"))
        return TFieldType::ftString;
    if (t == QLatin1String("binary") || t == QLatin1String("varbinary") || t == QLatin1String("image"))
        return TFieldType::ftBlob;
    // The fallback covers nchar and nvarchar as well as types not named here, such as
    // uniqueidentifier.
    return TFieldType::ftWideString;
}

// The type as a declaration writes it: lengths in characters, MAX for -1.
QString SqlServerTypeText(const QString& type, int maxLength, int precision, int scale) {
    const QString t = type.toLower();
    const QString name = type.toUpper();
    if (t == QLatin1String("char") || t == QLatin1String("varchar") || t == QLatin1String("binary") ||
        t == QLatin1String("varbinary"))
        return QStringLiteral("%1(%2)").arg(name, maxLength < 0 ? QStringLiteral("MAX") : QString::number(maxLength));
    // The server reports the length in bytes at two per character: NVARCHAR(50) arrives as 100 and
    // is halved, while -1 becomes MAX.
    if (t == QLatin1String("nchar") || t == QLatin1String("nvarchar"))
        return QStringLiteral("%1(%2)").arg(name,
                                            maxLength < 0 ? QStringLiteral("MAX") : QString::number(maxLength / 2));
    if (t == QLatin1String("decimal") || t == QLatin1String("numeric"))
        return QStringLiteral("%1(%2,%3)").arg(name).arg(precision).arg(scale);
    // For these types the scale is the number of fractional second digits, as in DATETIME2(7).
    if (t == QLatin1String("datetime2") || t == QLatin1String("time") || t == QLatin1String("datetimeoffset"))
        return QStringLiteral("%1(%2)").arg(name).arg(scale);
    return name;
}

// A value the server handed back, in the form parameters keep.
QVariant ColumnValue(const Statement& st, int col) {
    // SQL NULL becomes an invalid QVariant, which Prepare treats as no value given.
    if (st.isNull(col)) return QVariant();
    const TFieldType type = st.columns()[size_t(col)].type;
    switch (storageKindOf(type)) {
    case StorageKind::Int:
        // Booleans share the integer storage kind, so they are told apart by column type.
        return type == TFieldType::ftBoolean ? QVariant(st.getInt(col) != 0) : QVariant(st.getInt(col));
    case StorageKind::Double:
        return st.getDouble(col);
    case StorageKind::Decimal:
        return st.getText(col); // exact digits
    case StorageKind::Text:
        return st.getText(col);
    case StorageKind::Bytes:
        return st.getBytes(col);
    }
    return QVariant();
}

// An input/output parameter satisfies this test and IsInput as well.
bool IsOutput(const TParam& p) {
    return p.ParamType == ptOutput || p.ParamType == ptInputOutput || p.ParamType == ptResult;
}

// A parameter added by hand without a direction counts as input, so its value is still sent.
bool IsInput(const TParam& p) {
    return p.ParamType == ptInput || p.ParamType == ptInputOutput || p.ParamType == ptUnknown;
}

} // namespace

TADStoredProc::TADStoredProc(vcl::TComponent* AOwner) : TADQuery(AOwner) {
    // Keeps SyncParams from touching the list, which here comes from the server or the caller and
    // not from SQL text.
    m_paramsFromSql = false;
}

// Parameters and their values belong to the old procedure and go with its name. Setting the same
// name again keeps everything, including an open result.
void TADStoredProc::SetStoredProcName(const QString& name) {
    if (name == m_name) return;
    Close();
    Unprepare();
    OwnParams().Clear();
    m_name = name;
}

// Leaves the parameters in place, so the next Prepare can carry their values over.
void TADStoredProc::Unprepare() {
    m_prepared = false;
    m_selectable = false;
    m_serverTypes.clear();
}

// Any other driver gets the Firebird form, both for the metadata query and for the call.
bool TADStoredProc::IsMSSQL() {
    return Connection() && Connection()->DriverName() == kMSSQLDriver;
}

TParams& TADStoredProc::Params() {
    // The first access reads the list from the server, which may open the connection. Parameters
    // the caller has already added suppress this, and a prepared procedure without parameters is
    // not asked about again.
    if (!m_prepared && !m_name.trimmed().isEmpty() && OwnParams().Count() == 0) Prepare();
    return OwnParams();
}

// Validates the name, reads the parameters into a separate list and only then replaces the current
// ones, so a failed read leaves them untouched.
void TADStoredProc::Prepare() {
    TADConnection* c = CheckConnection();
    const bool ms = IsMSSQL();
    const QStringList parts = m_name.trimmed().split(QLatin1Char('.'));
    // SQL Server names may have up to three parts, as in base.schema.procedure; Firebird takes
    // one. An empty part, as in "dbo..Calc", fails the identifier test below.
    bool valid = !m_name.trimmed().isEmpty() && parts.size() <= (ms ? 3 : 1);
    for (const QString& part : parts)
        valid = valid && IsPlainIdentifier(part, ms);
    if (!valid) DatabaseError(QStringLiteral("Invalid stored procedure name '%1'").arg(m_name), this);
    std::vector<TParam> read;
    m_serverTypes.clear();
    c->RunInTransaction(EffectiveTransaction(), [&](db::Transaction* tr) {
        if (ms)
            ReadSqlServerMetadata(tr, read);
        else
            ReadFirebirdMetadata(tr, read);
    });
    // Values given before keep their parameters.
    TParams old = OwnParams();
    OwnParams().Clear();
    for (const TParam& p : read)
        OwnParams().Add(p);
    for (TParam& p : OwnParams())
        if (const TParam* o = old.FindParam(p.Name); o && o->Value.isValid()) {
            // A valid value set earlier wins, together with its type if it had one; direction and
            // order come from the server.
            p.Value = o->Value;
            if (o->DataType != TFieldType::ftUnknown) p.DataType = o->DataType;
        }
    // Set last, so if a first Prepare raises, the flag stays false and the next use reads again.
    m_prepared = true;
}

void TADStoredProc::ReadFirebirdMetadata(db::Transaction* tr, std::vector<TParam>& params) {
    auto st = Connection()->Driver()->createStatement(tr);
    // The outer joins give a procedure without parameters one row with a null name, so it still
    // counts as found. The ordering puts inputs before outputs and each group in declared order,
    // which the positional markers and result columns rely on.
    st->prepare(QStringLiteral(
        "SELECT R.RDB$PROCEDURE_TYPE, P.RDB$PARAMETER_NAME, P.RDB$PARAMETER_TYPE, F.RDB$FIELD_TYPE, "
        "F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE FROM RDB$PROCEDURES R LEFT JOIN RDB$PROCEDURE_PARAMETERS P ON "
        "P.RDB$PROCEDURE_NAME = R.RDB$PROCEDURE_NAME LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
        "WHERE R.RDB$PROCEDURE_NAME = ? ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"));
    // Firebird stores unquoted names in upper case; BuildStatement upper-cases the name in the
    // call to match.
    st->execute({ParamValue{m_name.trimmed().toUpper(), TFieldType::ftString}});
    bool found = false;
    m_selectable = true;
    while (st->fetch()) {
        found = true;
        // 2: executable; 1 and older procedures without a type are selected from.
        m_selectable = st->isNull(0) || st->getInt(0) != 2;
        if (st->isNull(1)) continue;
        TParam p;
        p.Name = st->getText(1).trimmed();
        p.ParamType = st->getInt(2) == 0 ? ptInput : ptOutput;
        p.DataType = FirebirdType(int(st->getInt(3)), st->isNull(4) ? 0 : int(st->getInt(4)),
                                  st->isNull(5) ? 0 : int(st->getInt(5)));
        // A packaged procedure of the same name repeats the list.
        const bool seen = std::any_of(params.begin(), params.end(),
                                      [&](const TParam& q) { return q.Name == p.Name && q.ParamType == p.ParamType; });
        if (!seen) params.push_back(p);
    }
    st->close();
    if (!found) DatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(m_name), this);
}

// Fills params and m_serverTypes in step, one entry each per parameter, because BuildStatement
// looks up the type by parameter index.
void TADStoredProc::ReadSqlServerMetadata(db::Transaction* tr, std::vector<TParam>& params) {
    auto st = Connection()->Driver()->createStatement(tr);
    st->prepare(QStringLiteral("SELECT O.type, P.name, P.is_output, TYPE_NAME(P.user_type_id), P.max_length, "
                               "P.precision, P.scale FROM sys.objects O LEFT JOIN sys.parameters P ON "
                               "P.object_id = O.object_id WHERE O.object_id = OBJECT_ID(?) ORDER BY P.parameter_id"));
    st->execute({ParamValue{m_name.trimmed(), TFieldType::ftString}});
    bool found = false;
    // The return value has no row of its own in sys.parameters, so it is added by hand as entry 0
    // of both lists.
    TParam result;
    result.Name = QStringLiteral("@RETURN_VALUE");
    result.ParamType = ptResult;
    result.DataType = TFieldType::ftInteger;
    params.push_back(result);
    m_serverTypes << QStringLiteral("INT");
    static const QStringList procedures = {QStringLiteral("P"), QStringLiteral("PC"), QStringLiteral("X")};
    while (st->fetch()) {
        // A table or view of that name also yields a row, but its type is not in the list and it
        // ends as not found. The type column is padded to two characters, hence the trim.
        found = found || procedures.contains(st->getText(0).trimmed());
        if (!found || st->isNull(1)) continue;
        TParam p;
        p.Name = st->getText(1).trimmed();
        const QString type = st->isNull(3) ? QString() : st->getText(3).trimmed();
        // The parameter name and type name both go into the call text unescaped, so an unusual one
        // is refused here.
        if (!IsPlainIdentifier(p.Name, true) || !IsPlainIdentifier(type, true))
            DatabaseError(QStringLiteral("Stored procedure '%1' has a parameter this component cannot pass (%2)")
                              .arg(m_name, p.Name),
                          this);
        // Output parameters of SQL Server take a value in as well.
        p.ParamType = st->getInt(2) != 0 ? ptInputOutput : ptInput;
        p.DataType = SqlServerType(type);
        params.push_back(p);
        m_serverTypes << SqlServerTypeText(type, int(st->getInt(4)), int(st->getInt(5)), int(st->getInt(6)));
    }
    st->close();
    m_selectable = true;
    if (!found) DatabaseError(QStringLiteral("Stored procedure '%1' not found").arg(m_name), this);
}

// The pointers lead into the parameter list itself and hold only while nothing is added to it or
// removed. Their order is the list's order.
std::vector<TParam*> TADStoredProc::OutputParams() {
    std::vector<TParam*> out;
    for (TParam& p : OwnParams())
        if (IsOutput(p)) out.push_back(&p);
    return out;
}

// With exec set, builds a call that returns the output parameters as one row; otherwise one whose
// result rows are read as a data set.
void TADStoredProc::BuildStatement(bool exec, QString& sql, std::vector<ParamValue>& values) {
    values.clear();
    TParams& params = OwnParams();
    if (!IsMSSQL()) {
        QStringList marks;
        for (const TParam& p : params)
            if (IsInput(p)) {
                marks << QStringLiteral("?");
                values.push_back(p.ToParamValue());
            }
        const QString name = m_name.trimmed().toUpper();
        // Two inputs give "EXECUTE PROCEDURE CALC(?, ?)" or "SELECT * FROM CALC(?, ?)"; without
        // inputs the parentheses are left out.
        const QString args =
            marks.isEmpty() ? QString() : QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        sql = (exec ? QStringLiteral("EXECUTE PROCEDURE ") : QStringLiteral("SELECT * FROM ")) + name + args;
        return;
    }
    QStringList quoted;
    for (const QString& part : m_name.trimmed().split(QLatin1Char('.')))
        quoted << QLatin1Char('[') + part + QLatin1Char(']');
    // Keeps row counts of statements inside the procedure from arriving ahead of its results.
    QStringList lines{QStringLiteral("SET NOCOUNT ON;")};
    QStringList args, selected;
    QString returnVar;
    // The markers of the declarations come before those of the call.
    std::vector<ParamValue> callValues;
    // With @RETURN_VALUE, input @ID and in/out INT @TOTAL, exec gives DECLARE @P0 INT; DECLARE @P2
    // INT = ?; EXEC @P0 = [Calc] @ID = ?, @TOTAL = @P2 OUTPUT; and a SELECT of @P0 and @P2. The
    // values are then @TOTAL followed by @ID, not in list order.
    for (int i = 0; i < params.Count(); ++i) {
        const TParam& p = params[i];
        const QString type = m_serverTypes.value(i, QStringLiteral("SQL_VARIANT"));
        if (p.ParamType == ptResult) {
            // An open has no place for the return value, since an extra SELECT would add a second
            // result set.
            if (!exec) continue;
            returnVar = QStringLiteral("@P%1").arg(i);
            lines << QStringLiteral("DECLARE %1 %2;").arg(returnVar, type);
            selected << QStringLiteral("%1 AS [%2]").arg(returnVar, p.Name);
        } else if (p.ParamType == ptInputOutput && exec) {
            const QString var = QStringLiteral("@P%1").arg(i);
            // The variable starts with the parameter's value because the procedure may read it
            // before writing to it.
            lines << QStringLiteral("DECLARE %1 %2 = ?;").arg(var, type);
            values.push_back(p.ToParamValue());
            args << QStringLiteral("%1 = %2 OUTPUT").arg(p.Name, var);
            selected << QStringLiteral("%1 AS [%2]").arg(var, p.Name);
        } else {
            args << QStringLiteral("%1 = ?").arg(p.Name);
            callValues.push_back(p.ToParamValue());
        }
    }
    values.insert(values.end(), callValues.begin(), callValues.end());
    QString call = QStringLiteral("EXEC ");
    if (!returnVar.isEmpty()) call += returnVar + QStringLiteral(" = ");
    call += quoted.join(QLatin1Char('.'));
    if (!args.isEmpty()) call += QLatin1Char(' ') + args.join(QStringLiteral(", "));
    lines << call + QLatin1Char(';');
    // Hands the variables back as a single row, in the order in which OutputParams lists the same
    // parameters.
    if (exec && !selected.isEmpty())
        lines << QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QLatin1Char(';');
    sql = lines.join(QStringLiteral("\r\n"));
}

void TADStoredProc::BindStatement(QString& sql, std::vector<ParamValue>& values) {
    // The inherited Fetch calls this, so opening runs the procedure's row-returning form instead
    // of the SQL text.
    BuildStatement(false, sql, values);
}

void TADStoredProc::InternalOpen() {
    // The parameters have to be known before the inherited open binds them.
    if (!m_prepared) Prepare();
    TADQuery::InternalOpen();
}

void TADStoredProc::ExecProc() {
    // Comes before DoBeforeExecute so that a handler finds the parameters in place. The statement
    // is built after the handler, so values it sets are sent.
    if (!m_prepared) Prepare();
    DoBeforeExecute();
    TADConnection* c = CheckConnection();
    QString sql;
    std::vector<ParamValue> values;
    BuildStatement(true, sql, values);
    const std::vector<TParam*> outputs = OutputParams();
    try {
        c->RunInTransaction(EffectiveTransaction(), [&](db::Transaction* tr) {
            auto st = c->Driver()->createStatement(tr);
            st->prepare(sql);
            st->execute(values);
            // Only the first row is read. Without result columns or without a row, the parameters
            // keep the values they had.
            if (!outputs.empty() && !st->columns().empty() && st->fetch()) {
                // Takes the smaller count, so neither a missing column nor a surplus one is
                // indexed.
                const int n = std::min(int(outputs.size()), int(st->columns().size()));
                for (int i = 0; i < n; ++i) {
                    outputs[size_t(i)]->Value = ColumnValue(*st, i);
                    if (outputs[size_t(i)]->DataType == TFieldType::ftUnknown)
                        outputs[size_t(i)]->DataType = st->columns()[size_t(i)].type;
                }
            }
            // Finishes with the result before RunInTransaction gets to commit.
            st->close();
        });
    } catch (rtl::Exception& e) {
        // The handler can look at the exception, but the action it sets is not used: the error is
        // always rethrown and DoAfterExecute does not run.
        if (OnExecuteError) {
            TADErrorAction action = eaFail;
            OnExecuteError(this, e, action);
        }
        throw;
    }
    DoAfterExecute();
}

} // namespace db
