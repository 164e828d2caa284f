#pragma once
// A parsed XML document, read-only: elements by name and their text. No DTD, no entities from
// outside, nothing fetched.
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

namespace platform {

/// An element of a document, or none (every query on none gives none or "").
class XmlElement {
public:
    XmlElement() = default;
    bool IsNull() const { return _node == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    std::string Name() const;
    /// The first child element of that name, or none.
    XmlElement Child(std::string_view name) const;
    /// All text inside the element, its descendants' included, in document order.
    std::string Text() const;

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : _node(node) {}
    pugi::xml_node_struct* _node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    /// Replaces the document with `text`. False on malformed text or no root element; `error`
    /// then says why and where.
    bool Parse(std::string_view text, std::string& error);
    /// The top-level element of that name (the root when the name matches), or none.
    XmlElement Child(std::string_view name) const;
    XmlElement Root() const;

private:
    std::unique_ptr<pugi::xml_document> _doc;
};

} // namespace platform
