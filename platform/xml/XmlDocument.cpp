/*
 * Wraps pugixml in a document that owns the parsed tree and elements that hold just a raw node
 * pointer into it. Parse fills the tree, Child and Root hand out elements, and further lookups
 * start from those, turning the stored pointer back into a pugi node. An element keeps nothing
 * alive: it can be used only while its document exists and has not been parsed again.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

namespace platform {
namespace {

pugi::xml_node Node(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

pugi::xml_node FirstElement(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && name == child.name()) return child;
    return {};
}

void AppendText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        // Text and CDATA are joined with no separator, so `<a>x<b>y</b>z</a>` gives "xyz".
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

} // namespace

std::string XmlElement::Name() const {
    return _node ? Node(_node).name() : "";
}

XmlElement XmlElement::Child(std::string_view name) const {
    if (!_node) return {};
    return XmlElement(FirstElement(Node(_node), name).internal_object());
}

std::string XmlElement::Text() const {
    std::string out;
    if (_node) AppendText(Node(_node), out);
    return out;
}

XmlDocument::XmlDocument() : _doc(std::make_unique<pugi::xml_document>()) {}
// The destructor and moves are defined here because the header only declares pugi::xml_document,
// and unique_ptr needs the complete type to delete it.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text, std::string& error) {
    // Default options: entities are the five predefined ones and character references; a DTD
    // is skipped, never loaded.
    const pugi::xml_parse_result result =
        _doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        error = std::string("XML: ") + result.description() + " at offset " +
                std::to_string(result.offset);
        // Drops whatever was read before the error, so a failed parse leaves an empty document.
        _doc->reset();
        return false;
    }
    if (!_doc->document_element()) {
        error = "XML: no root element";
        _doc->reset();
        return false;
    }
    error.clear();
    return true;
}

XmlElement XmlDocument::Child(std::string_view name) const {
    return XmlElement(FirstElement(*_doc, name).internal_object());
}

XmlElement XmlDocument::Root() const {
    return XmlElement(_doc->document_element().internal_object());
}

} // namespace platform
