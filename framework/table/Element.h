#pragma once
// A row of a data table: every row has a text id, unique within its table.
#include <string>

namespace Orvix::Table {

class Element {
public:
    virtual ~Element() = default;

    // Called once, when the table indexes the row; rows that derive data from their fields do it
    // here.
    virtual void Update() {}

    std::string m_id;
};

}  // namespace Orvix::Table
