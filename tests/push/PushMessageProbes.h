#pragma once
// What the push-message tests look at: the notice cards on a window and the rows of t_records.

#include <QWidget>
#include <vector>

#include "push/NoticeCard.h"
#include "store/Database.h"

namespace probes {

// The cards shown on the window, oldest (lowest) first.
inline std::vector<push::NoticeCard*> noticeCards(QWidget* window) {
    std::vector<push::NoticeCard*> found;
    for (QObject* child : window->children())
        if (auto* card = qobject_cast<push::NoticeCard*>(child); card && card->isVisible()) found.push_back(card);
    return found;
}

inline std::vector<store::Row> records() {
    std::vector<store::Row> rows;
    store::inDatabase([&](store::Database& db) { rows = db.executeQuery("select * from t_records order by id"); });
    return rows;
}

}  // namespace probes
