#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumidrop {

class XmlDocument;
struct XmlElement;

// Maps a key to one attribute of the element named by rootNodePath under the document root
// CONFIG. Holds no document between calls: every operation opens and parses the file again,
// so the file name is taken relative to the working directory of that moment. Failures are
// SettingsError.
class SettingsStore {
public:
    std::string fileName = "lumidrop.cfg";
    std::string rootNodePath = "root"; // "." and "/" both separate nested elements
    bool active = true;
    // StoredValues: nothing is stored automatically, so there is no list to hold.

    // Parses the file once and sets the restored mark; a failure leaves the mark as it was.
    void restore();
    // Parses the file (unless active and never restored) and writes nothing.
    void save();
    bool restored() const { return restored_; }

    std::string readString(const std::string& key, const std::string& def);
    // Integer reading rules of StrToInt; text they reject gives `def` without a failure.
    std::int32_t readInteger(const std::string& key, std::int32_t def);

    // Rewrites the whole file only when the value changes. A read-only file or a folder in
    // its place makes a changing write fail. Values are stored as ToXmlText makes them, so
    // whatever is written reads back.
    void writeString(const std::string& key, const std::string& value);
    void writeInteger(const std::string& key, std::int32_t value);

    // Replaces the file by one holding just these keys, in one atomic step: the result of
    // deleting the file and writing the keys one by one, without the moments in between.
    // A read-only file is kept: the call succeeds if it already holds every value, and fails
    // otherwise without touching it. A file that already holds exactly the new content is not
    // written again.
    void rewrite(const std::vector<std::pair<std::string, std::string>>& values);

private:
    XmlDocument openDocument() const;

    bool restored_ = false;
};

} // namespace lumidrop
