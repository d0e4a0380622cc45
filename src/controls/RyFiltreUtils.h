#pragma once
// The criterion form of a filter control's condition (field, operator, values), for a filter service.

#include <QString>
#include <QStringList>
#include <memory>

namespace controls {

enum TRyFilterServiceCompOperator {
    afcoEqual,
    afcoGreater,
    afcoLess,
    afcoGreaterAndEqual,
    afcoLessAndEqual,
    afcoNotEqual,
    afcoLike1,
    afcoNotLike1,
    afcoLike2,
    afcoNotLike2,
    afcoIsNull,
    afcoIsNotNull,
    afcoEmpty,
    afcoSQLCode
};

struct TRyFilterServiceCriteria {
    QString FieldName;
    TRyFilterServiceCompOperator CompOperator = afcoEqual;
    QStringList Values;
};

// Implemented by the filter controls themselves (the interface does not own them).
class IRyFilterService {
public:
    virtual ~IRyFilterService() = default;
    // The criterion of the group; null when there is nothing to filter.
    virtual std::unique_ptr<TRyFilterServiceCriteria> GetFilterCodeEx(const QString& FieldName,
                                                                      const QString& FilterGroup) = 0;
};

} // namespace controls
