/*
 * Supplies small QObject classes with known properties, enumerations and invokable methods for
 * reflection to walk. The grid creates its column collection, and the collection creates the
 * columns, so QObject parentage frees the whole tree with the grid. Some grid properties are bare
 * members and others go through setters that throw, which lets a script meet both kinds of write.
 * The point class carries the overload cases, while the last two classes add a descendant of a
 * control and one of the XML component.
 */
#pragma once
// Classes for the class recorder's tests: a grid with columns, enumerations, a set, fields and overloads, and a
// point class with overloaded constructors.

#include "core/RyXML.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/ExtCtrls.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

namespace fixture {

class TColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(int Width MEMBER Width)
public:
    using QObject::QObject;
    QString FieldName;
    int Width = 64;
};

// The column collection: GetItems(Index) reads a column, SetItems copies one into place.
class TDBGridColumns : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;
    // Throws EListError outside 0 to Count() - 1; it does not answer null.
    Q_INVOKABLE fixture::TColumn* GetItems(int Index) const;
    Q_INVOKABLE void SetItems(int Index, fixture::TColumn* Value);
    Q_INVOKABLE fixture::TColumn* Add(const QString& FieldName);
    int Count() const { return int(m_items.size()); }

private:
    // Plain pointers: Add makes this collection the QObject parent, which deletes the columns.
    QList<TColumn*> m_items;
};

class TRecGrid : public vcl::TObjectComponent {
    Q_OBJECT
public:
    enum TGridAlign { gaLeft, gaCenter, gaRight };
    Q_ENUM(TGridAlign)
    enum TGridOption { goEditing = 1, goTabs = 2, goRowSelect = 4 };
    // The options are single bits, so a combination stays distinct: goEditing with goRowSelect is
    // 1 + 4 = 5.
    Q_DECLARE_FLAGS(TGridOptions, TGridOption)
    Q_FLAG(TGridOptions)
    enum TLevel { lvOne = 1, lvTwo = 2 };
    // The values start at 1, so an ordinal of this enumeration is not a position in its name list.
    Q_ENUM(TLevel)

private:
    // There is no WRITE, so a script can change columns through the collection but cannot replace
    // the collection.
    Q_PROPERTY(fixture::TDBGridColumns* Columns READ Columns)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QDateTime Stamp MEMBER Stamp)
    Q_PROPERTY(TGridAlign Align MEMBER Align)
    Q_PROPERTY(TGridOptions Options READ GetOptions WRITE SetOptions)
    Q_PROPERTY(TLevel Level MEMBER Level)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(int ReadOnlyCount READ ReadOnlyCount)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(qint64 Limit READ Limit WRITE SetLimit)
    Q_PROPERTY(int Internal MEMBER Internal SCRIPTABLE false)
    Q_PROPERTY(QString Later MEMBER Later)

public:
    Q_INVOKABLE explicit TRecGrid(QObject* AOwner = nullptr);
    TDBGridColumns* Columns() const { return m_columns; }
    int ReadOnlyCount() const { return 42; }
    TGridOptions GetOptions() const { return Options; }
    void SetOptions(TGridOptions value) { Options = value; }
    double Ratio() const { return m_ratio; }
    // Refuses negative ratios.
    void SetRatio(double value);
    QString Code() const { return m_code; }
    // Aborts silently on an empty code.
    void SetCode(const QString& value);
    qint64 Limit() const { return m_limit; }
    // Refuses negative limits.
    void SetLimit(qint64 value);

    Q_INVOKABLE int Sum(int A, int B) const { return A + B; }
    // Reference parameters have to be copied back to the caller's variables: 1 and 2 come back as
    // 2 and 1.
    Q_INVOKABLE void Swap(int& A, int& B) { std::swap(A, B); }
    Q_INVOKABLE QString Join(const QStringList& Parts) const { return Parts.join(u','); }
    Q_INVOKABLE fixture::TColumn* ColumnOf(const QString& FieldName) const;
    Q_INVOKABLE int Add(int A) const { return A; }
    Q_INVOKABLE int Add(int A, int B) const { return A + B; }
    // Keeps the bare pointer, so a test can compare it with the column in the collection by
    // identity.
    Q_INVOKABLE void Take(fixture::TColumn* Column) { Taken = Column; }
    Q_INVOKABLE void SetAlign(TGridAlign A) { Align = A; }

    QString Caption;
    QDateTime Stamp;
    TGridAlign Align = gaLeft;
    TGridOptions Options;
    TLevel Level = lvOne;
    QStringList Lines;
    int Internal = 0;
    QString Later;
    int FCount = 0;
    // Public in C++ but registered as private, so the visibility a script meets comes from the
    // registration.
    QString FSecret = QStringLiteral("gizli");
    TRecGrid* FOwnerGrid = nullptr;
    TColumn* Taken = nullptr;

private:
    // Created in the constructor with the grid as its parent, so it lives exactly as long as the
    // grid.
    TDBGridColumns* m_columns;
    double m_ratio = 1;
    QString m_code;
    qint64 m_limit = 0;
};

// Overloads: constructors with 0, 1 and 2 parameters, Add with 1, 2 and 10, and a name found inside "function".
class TRecPoint : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE TRecPoint() = default;
    Q_INVOKABLE explicit TRecPoint(int X) : m_x(X) {}
    Q_INVOKABLE TRecPoint(int X, int Y) : m_x(X), m_y(Y) {}
    Q_INVOKABLE int Add(int A) const { return A; }
    Q_INVOKABLE int Add(int A, int B) const { return A + B; }
    // Ten parameters give a two-digit count, which as text sorts between "1" and "2".
    Q_INVOKABLE int Add(int A, int B, int C, int D, int E, int F, int G, int H, int I, int J) const {
        return A + B + C + D + E + F + G + H + I + J;
    }
    Q_INVOKABLE int on(int A) const { return A; }
    // Multiplies where Add sums, so a result shows which method ran: 2 and 3 give 6 here and 5
    // there.
    Q_INVOKABLE int on(int A, int B) const { return A * B; }
    Q_INVOKABLE int X() const { return m_x; }
    Q_INVOKABLE int Y() const { return m_y; }

private:
    int m_x = 0, m_y = 0;
};

// A family control on a panel of the VCL layer.
class TRecPanel : public vcl::TPanel {
    Q_OBJECT
    Q_PROPERTY(QString Baslik MEMBER Baslik)
public:
    using vcl::TPanel::TPanel;
    QString Baslik;
};

// A descendant of the XML component: the hand-written members stay with the parent.
class TRecXML : public core::TRyXML {
    Q_OBJECT
public:
    using core::TRyXML::TRyXML;
};

} // namespace fixture

Q_DECLARE_OPERATORS_FOR_FLAGS(fixture::TRecGrid::TGridOptions)
