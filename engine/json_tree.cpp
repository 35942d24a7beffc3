/*
 * Turns JSON text into a tree of nodes from the events of nlohmann's SAX parser. Scalars are
 * placed at once, while objects and arrays are placed empty and then kept on a stack until they
 * end; the top of that stack decides where the next value goes. Value, completion flag and error
 * are written straight into the result that the caller receives.
 */
#include "engine/json_tree.h"

#include <nlohmann/json.hpp>

namespace orvane::engine {

JsonNode::JsonNode() = default;
JsonNode::JsonNode(const JsonNode&) = default;
JsonNode::JsonNode(JsonNode&&) noexcept = default;
JsonNode& JsonNode::operator=(const JsonNode&) = default;
JsonNode& JsonNode::operator=(JsonNode&&) noexcept = default;
JsonNode::~JsonNode() = default;

namespace {

// Far deeper than any configuration, and shallow enough that freeing the tree,
// which recurses, cannot exhaust the stack.
constexpr std::size_t kMaxDepth = 64;

JsonNode nodeOf(JsonNode::Type type) {
  JsonNode node;
  node.type = type;
  return node;
}

// Builds the tree from the parser's events.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Keeps a reference, so `parse` must outlive the builder.
  explicit TreeBuilder(JsonParse& parse) : parse_(parse) {}

  bool null() override { return add(JsonNode{}); }
  bool boolean(bool value) override {
    JsonNode node = nodeOf(JsonNode::Type::Boolean);
    node.boolean = value;
    return add(std::move(node));
  }
  bool number_integer(number_integer_t value) override {
    JsonNode node = nodeOf(JsonNode::Type::Integer);
    node.integer = value;
    return add(std::move(node));
  }
  // The parser reports integers without a minus sign here and those with one as signed: 5 fills
  // `unsignedInteger`, -5 fills `integer`.
  bool number_unsigned(number_unsigned_t value) override {
    JsonNode node = nodeOf(JsonNode::Type::Unsigned);
    node.unsignedInteger = value;
    return add(std::move(node));
  }
  // Keeps the digits as written, so nothing is lost to rounding. Integers too large for 64 bits
  // arrive here too.
  bool number_float(number_float_t, const string_t& written) override {
    JsonNode node = nodeOf(JsonNode::Type::Float);
    node.text = written;
    return add(std::move(node));
  }
  bool string(string_t& value) override {
    JsonNode node = nodeOf(JsonNode::Type::String);
    node.text = value;
    return add(std::move(node));
  }
  // JSON text has no binary values; returning false stops the parser.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonNode::Type::Object); }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonNode::Type::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string message = failure.what();
    const std::size_t tag = message.find("] ");
    parse_.error = tag == std::string::npos ? message : message.substr(tag + 2);
    // `value` and `complete` stay as they are: "1 x" gives the value 1, complete, with an error.
    // If the first value breaks off, `value` may hold part of it and `complete` is false.
    return false;
  }

 private:
  // Places a value in the open container, or as the whole document.
  JsonNode* place(JsonNode node) {
    if (open_.empty()) {
      parse_.value = std::move(node);
      return &parse_.value;
    }
    JsonNode& parent = *open_.back();
    if (parent.type == JsonNode::Type::Array) {
      parent.items.push_back(std::move(node));
      return &parent.items.back();
    }
    // The key is copied when its value begins. In {"a":{"b":1}}, "a" is stored as the inner object
    // opens, before "b" replaces `key_`. A repeated key adds another member.
    parent.members.push_back(JsonMember{key_, std::move(node)});
    return &parent.members.back().value;
  }
  bool add(JsonNode node) {
    place(std::move(node));
    if (open_.empty()) parse_.complete = true;
    return true;
  }
  bool open(JsonNode::Type type) {
    // 64 containers may be open at once and the 65th is refused. The message is set here because
    // the parser reports no error of its own when a handler returns false.
    if (open_.size() == kMaxDepth) {
      parse_.error = "values nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    open_.push_back(place(nodeOf(type)));
    return true;
  }
  bool close() {
    open_.pop_back();
    if (open_.empty()) parse_.complete = true;
    return true;
  }

  JsonParse& parse_;
  // Each points into its parent, whose list gains nothing while a child is open.
  std::vector<JsonNode*> open_;
  std::string key_;
};

}  // namespace

JsonParse parseJson(std::string_view input) {
  JsonParse parse;
  TreeBuilder builder(parse);
  // The returned flag is not needed, as the outcome is in `parse`. Empty input is a parse error
  // and leaves `complete` false.
  nlohmann::json::sax_parse(input.begin(), input.end(), &builder);
  return parse;
}

}  // namespace orvane::engine
