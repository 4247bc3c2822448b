// Element handlers of the streaming ReqIF reader. Names are matched by local name, so any
// prefix and any ReqIF 1.x namespace read alike; everything inside an XHTML THE-VALUE is
// text to flatten, whatever its own prefix.
#include "ingest/reqif_reader.hpp"

#include "ingest/plain_text.hpp"

#include <cstring>
#include <expat.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talvek::ingest {
namespace {

// These are the element kinds the handlers react to. Everything else is `other`, including
// REQ-IF-HEADER, which is how header fields are recognised through parent().
enum class Tag {
    other,
    req_if,
    the_header,
    source_tool_id,
    req_if_tool_id,
    title,
    spec_object_type,
    spec_relation_type,
    specification_type,
    attribute_definition,
    attribute_definition_ref,
    enum_value,
    spec_object,
    attribute_value,
    the_value,
    enum_value_ref,
    spec_object_type_ref,
    spec_relation_type_ref,
    spec_relation,
    source,
    target,
    spec_object_ref,
    specification,
    spec_hierarchy,
};

// Text beyond these caps is dropped silently rather than failing the document.
constexpr std::size_t kMaxValueBytes = 1u << 20; // one attribute value's text
constexpr std::size_t kMaxRefBytes = 4096;       // identifiers and tool names
// Values past this count on one SPEC-OBJECT are dropped.
constexpr std::size_t kMaxValuesPerObject = 4096;
// This limit applies separately to the ReqIF element stack and to the XHTML nesting inside one
// value.
constexpr std::size_t kMaxDepth = 2048;

// Exact names are looked up first. Typed families then match by prefix. For example,
// "ATTRIBUTE-DEFINITION-STRING" becomes attribute_definition, "ATTRIBUTE-DEFINITION-STRING-REF"
// becomes attribute_definition_ref, and "ATTRIBUTE-VALUE-XHTML" becomes attribute_value.
Tag tag_of(std::string_view local) {
    static const std::unordered_map<std::string_view, Tag> known = {
        {"REQ-IF", Tag::req_if},
        {"THE-HEADER", Tag::the_header},
        {"SOURCE-TOOL-ID", Tag::source_tool_id},
        {"REQ-IF-TOOL-ID", Tag::req_if_tool_id},
        {"TITLE", Tag::title},
        {"SPEC-OBJECT-TYPE", Tag::spec_object_type},
        {"SPEC-RELATION-TYPE", Tag::spec_relation_type},
        {"SPECIFICATION-TYPE", Tag::specification_type},
        {"ENUM-VALUE", Tag::enum_value},
        {"SPEC-OBJECT", Tag::spec_object},
        {"THE-VALUE", Tag::the_value},
        {"ENUM-VALUE-REF", Tag::enum_value_ref},
        {"SPEC-OBJECT-TYPE-REF", Tag::spec_object_type_ref},
        {"SPEC-RELATION-TYPE-REF", Tag::spec_relation_type_ref},
        {"SPEC-RELATION", Tag::spec_relation},
        {"SOURCE", Tag::source},
        {"TARGET", Tag::target},
        {"SPEC-OBJECT-REF", Tag::spec_object_ref},
        {"SPECIFICATION", Tag::specification},
        {"SPEC-HIERARCHY", Tag::spec_hierarchy},
    };
    if (auto found = known.find(local); found != known.end())
        return found->second;
    constexpr std::string_view def = "ATTRIBUTE-DEFINITION-";
    if (local.substr(0, def.size()) == def) {
        const bool ref = local.size() > 4 && local.substr(local.size() - 4) == "-REF";
        return ref ? Tag::attribute_definition_ref : Tag::attribute_definition;
    }
    if (local.substr(0, 16) == "ATTRIBUTE-VALUE-")
        return Tag::attribute_value;
    return Tag::other;
}

// The parser is created with '|' as its namespace separator, so a name arrives as
// "namespace|local". A name without a namespace has no bar and is returned whole.
std::string_view local_name(const char* name) {
    const char* bar = std::strrchr(name, '|');
    return bar ? std::string_view(bar + 1) : std::string_view(name);
}

std::string_view namespace_of(const char* name) {
    const char* bar = std::strrchr(name, '|');
    return bar ? std::string_view(name, static_cast<std::size_t>(bar - name)) : std::string_view();
}

// `atts` is expat's null-terminated array of alternating names and values. Names are compared by
// local name, so prefixed attributes also match.
const char* attribute(const char** atts, const char* wanted) {
    for (std::size_t i = 0; atts[i] != nullptr; i += 2)
        if (std::strcmp(local_name(atts[i]).data(), wanted) == 0)
            return atts[i + 1];
    return nullptr;
}

// A space is added at the opening and closing of each of these elements so that text in adjacent
// blocks, as in "<p>a</p><p>b</p>", does not run together as "ab".
bool is_block(std::string_view local) {
    static const std::unordered_map<std::string_view, bool> blocks = {
        {"p", true},  {"div", true}, {"br", true}, {"li", true},    {"ul", true}, {"ol", true},
        {"tr", true}, {"td", true},  {"th", true}, {"h1", true},    {"h2", true}, {"h3", true},
        {"h4", true}, {"h5", true},  {"h6", true}, {"table", true}, {"pre", true}};
    return blocks.count(local) != 0;
}

// Appends only up to `cap`. For example, with a cap of 4096, a string of 4000 bytes and a chunk of
// 200, only 96 bytes are appended. Once the string is full, nothing more is added.
void append_capped(std::string& to, const char* text, std::size_t size, std::size_t cap) {
    if (to.size() < cap)
        to.append(text, std::min(size, cap - to.size()));
}

} // namespace

// The reader's whole parse state. Expat reaches it through the user-data pointer, and the
// destructor frees the parser.
struct ReqifReader::State {
    explicit State(ReqifSink& sink_in) : sink(sink_in) {}
    ~State() {
        if (parser)
            XML_ParserFree(parser);
    }

    ReqifSink& sink;
    XML_Parser parser = nullptr;
    std::string error;
    bool failed = false;
    bool seen_root = false;
    std::uint64_t fed = 0;
    // Holds one Tag per open ReqIF element. Elements inside an XHTML THE-VALUE are counted by
    // xhtml_depth instead and never pushed here.
    std::vector<Tag> stack;

    // Maps an identifier to its LONG-NAME. They are filled when definitions open and looked up
    // when a value, object or relation ends. A reference to a definition not yet seen falls back
    // to the raw identifier.
    std::unordered_map<std::string, std::string> definition_names, type_names, enum_names;
    ReqifHeader header_record;
    bool header_sent = false;

    std::string text; // text of the element being captured
    bool capturing = false;

    bool in_object = false;
    SpecObject object;
    std::string object_type_ref;
    bool in_value = false;
    std::string value_definition, value_text;
    std::size_t xhtml_depth = 0;  // > 0 inside an XHTML THE-VALUE
    bool value_is_markup = false; // XHTML text is folded; plain values are kept as written

    bool in_relation = false;
    SpecRelation relation;
    std::string relation_type_ref;
    Tag relation_side = Tag::other;

    // Each open SPEC-HIERARCHY: its object, and children seen before it (exports may put
    // CHILDREN before OBJECT).
    struct OpenHierarchy {
        std::string object;
        std::vector<std::string> waiting;
    };
    // One entry per open SPEC-HIERARCHY, innermost last.
    std::vector<OpenHierarchy> hierarchy;
    void place_in_hierarchy(std::string object);

    // Only the first message is kept. Stopping the parser from inside a handler makes the current
    // XML_Parse call return an error, which feed then reports with this message.
    void fail(std::string message) {
        if (!failed)
            error = std::move(message);
        failed = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Returns the tag enclosing the current element; the current element is already on the stack
    // when this is called.
    Tag parent() const { return stack.size() >= 2 ? stack[stack.size() - 2] : Tag::other; }

    // The header goes to the sink once only, before the first object or relation, or at the end of
    // the document. Header fields that appear after that point never reach the sink.
    void send_header() {
        if (!header_sent)
            sink.header(header_record);
        header_sent = true;
    }

    void start(const char* name, const char** atts);
    void end(const char* name);
    void characters(const char* data, int size);
    void start_xhtml(std::string_view local);
    void end_tag(Tag tag);
    void finish_value();
    void finish_object();
    void take_reference(Tag tag);
    void name_definition(Tag tag, const char** atts);
};

void ReqifReader::State::start(const char* name, const char** atts) {
    // Inside XHTML, elements only adjust the depth and spacing. They are not matched against ReqIF
    // names or pushed.
    if (xhtml_depth > 0)
        return start_xhtml(local_name(name));
    if (stack.size() >= kMaxDepth)
        return fail("the document is nested deeper than " + std::to_string(kMaxDepth) +
                    " elements");
    const Tag tag = tag_of(local_name(name));
    // Only the first element is checked. It must be REQ-IF, either without a namespace or in one
    // that starts with the OMG ReqIF namespace prefix.
    if (!seen_root) {
        seen_root = true;
        const std::string_view ns = namespace_of(name);
        const bool reqif_ns = ns.empty() || ns.substr(0, 30) == "http://www.omg.org/spec/ReqIF/";
        if (tag != Tag::req_if || !reqif_ns)
            return fail("not a ReqIF document: the root element is '" +
                        std::string(local_name(name)) + "', not REQ-IF");
    }
    // Every element is pushed, even ignored ones, so that end() always pops the entry that
    // matches.
    stack.push_back(tag);
    switch (tag) {
    case Tag::source_tool_id:
    case Tag::req_if_tool_id:
    case Tag::title:
        capturing = parent() == Tag::other; // inside REQ-IF-HEADER
        text.clear();
        return;
    case Tag::spec_object_type:
    case Tag::spec_relation_type:
    case Tag::specification_type:
    case Tag::attribute_definition:
    case Tag::enum_value:
        return name_definition(tag, atts);
    case Tag::spec_object:
        send_header();
        in_object = true;
        object = SpecObject{};
        object_type_ref.clear();
        if (const char* id = attribute(atts, "IDENTIFIER"))
            object.identifier = id;
        if (const char* long_name = attribute(atts, "LONG-NAME"))
            object.long_name = long_name;
        return;
    case Tag::attribute_value:
        if (!in_object || in_value)
            return;
        in_value = true;
        value_is_markup = false;
        value_definition.clear();
        value_text.clear();
        // Plain values carry their text in the THE-VALUE attribute. XHTML values carry it in a
        // THE-VALUE child element instead.
        if (const char* value = attribute(atts, "THE-VALUE"))
            value_text = value;
        return;
    case Tag::the_value:
        // THE-VALUE is flattened as XHTML only inside an open value. Depth 1 stands for THE-VALUE
        // itself. Outside a value, its children are parsed as ordinary elements.
        if (in_value) {
            xhtml_depth = 1;
            value_is_markup = true;
        }
        return;
    case Tag::spec_relation:
        in_relation = true;
        relation = SpecRelation{};
        relation_type_ref.clear();
        if (const char* id = attribute(atts, "IDENTIFIER"))
            relation.identifier = id;
        return;
    case Tag::source:
    case Tag::target:
        relation_side = tag;
        return;
    case Tag::specification:
        // Each SPECIFICATION starts with an empty hierarchy stack, so no parent carries over
        // between specifications.
        hierarchy.clear();
        return;
    case Tag::spec_hierarchy:
        hierarchy.emplace_back();
        return;
    case Tag::attribute_definition_ref:
    case Tag::enum_value_ref:
    case Tag::spec_object_type_ref:
    case Tag::spec_relation_type_ref:
    case Tag::spec_object_ref:
        // The identifier is collected as character data and used when the element closes, in
        // take_reference.
        capturing = true;
        text.clear();
        return;
    default:
        return;
    }
}

// An element without IDENTIFIER is ignored. A repeated identifier keeps the last LONG-NAME, and a
// missing LONG-NAME maps the identifier to itself. All three type kinds share type_names.
void ReqifReader::State::name_definition(Tag tag, const char** atts) {
    const char* id = attribute(atts, "IDENTIFIER");
    const char* long_name = attribute(atts, "LONG-NAME");
    if (id == nullptr)
        return;
    auto& names = tag == Tag::attribute_definition ? definition_names
                  : tag == Tag::enum_value         ? enum_names
                                                   : type_names;
    names[id] = long_name ? long_name : id;
}

void ReqifReader::State::start_xhtml(std::string_view local) {
    // Counts nesting against the same limit as the ReqIF stack.
    if (++xhtml_depth > kMaxDepth)
        return fail("an XHTML value is nested deeper than " + std::to_string(kMaxDepth) +
                    " elements");
    if (is_block(local))
        value_text.push_back(' ');
}

void ReqifReader::State::end(const char* name) {
    // A closing XHTML child only lowers the depth. At depth 1 THE-VALUE itself is closing, so the
    // code falls through, resets the depth and pops its stack entry.
    if (xhtml_depth > 1) {
        --xhtml_depth;
        if (is_block(local_name(name)))
            value_text.push_back(' ');
        return;
    }
    xhtml_depth = 0;
    if (stack.empty())
        return;
    const Tag tag = stack.back();
    end_tag(tag);
    stack.pop_back();
}

void ReqifReader::State::end_tag(Tag tag) {
    switch (tag) {
    case Tag::source_tool_id:
    case Tag::req_if_tool_id:
    case Tag::title:
        if (capturing) {
            // REQ-IF-TOOL-ID always overwrites the tool, whereas SOURCE-TOOL-ID fills it only
            // while it is empty. Either order therefore ends with REQ-IF-TOOL-ID's value.
            std::string folded = fold_whitespace(text);
            if (tag == Tag::title)
                header_record.title = std::move(folded);
            else if (tag == Tag::req_if_tool_id || header_record.tool.empty())
                header_record.tool = std::move(folded);
        }
        capturing = false;
        return;
    case Tag::the_header:
        return send_header();
    case Tag::attribute_value:
        return finish_value();
    case Tag::spec_object:
        return finish_object();
    case Tag::spec_relation:
        in_relation = false;
        // An unknown relation type is passed on as its raw reference.
        if (auto found = type_names.find(relation_type_ref); found != type_names.end())
            relation.type_name = found->second;
        else
            relation.type_name = relation_type_ref;
        send_header();
        sink.relation(std::move(relation));
        return;
    case Tag::source:
    case Tag::target:
        relation_side = Tag::other;
        return;
    case Tag::spec_hierarchy:
        if (!hierarchy.empty())
            hierarchy.pop_back();
        return;
    case Tag::attribute_definition_ref:
    case Tag::enum_value_ref:
    case Tag::spec_object_type_ref:
    case Tag::spec_relation_type_ref:
    case Tag::spec_object_ref:
        capturing = false;
        return take_reference(tag);
    default:
        return;
    }
}

// Which field a reference fills depends on the element that is currently open. A reference that
// matches none of the cases is dropped.
void ReqifReader::State::take_reference(Tag tag) {
    std::string ref = fold_whitespace(text);
    if (tag == Tag::attribute_definition_ref && in_value) {
        value_definition = std::move(ref);
    } else if (tag == Tag::enum_value_ref && in_value) {
        // Several enum refs are joined in order. For example, refs "E1" and "E2" with long names
        // "High" and "Low" give "High, Low". An unknown ref is kept as written.
        auto found = enum_names.find(ref);
        if (!value_text.empty())
            value_text += ", ";
        value_text += found != enum_names.end() ? found->second : ref;
    } else if (tag == Tag::spec_object_type_ref && in_object) {
        object_type_ref = std::move(ref);
    } else if (tag == Tag::spec_relation_type_ref && in_relation) {
        relation_type_ref = std::move(ref);
    } else if (tag == Tag::spec_object_ref && in_relation) {
        (relation_side == Tag::source ? relation.source : relation.target) = std::move(ref);
    } else if (tag == Tag::spec_object_ref && !hierarchy.empty() &&
               hierarchy.back().object.empty()) {
        place_in_hierarchy(std::move(ref));
    }
}

// If the parent already knows its object, the pair is sent at once. Otherwise the child waits on
// the parent until the parent's OBJECT arrives, which then sends every waiting child. For example,
// a parent whose CHILDREN come before its OBJECT yields its pairs at that point. Children past
// kMaxWaiting are dropped.
void ReqifReader::State::place_in_hierarchy(std::string object) {
    constexpr std::size_t kMaxWaiting = 100000;
    OpenHierarchy& self = hierarchy.back();
    self.object = std::move(object);
    if (hierarchy.size() >= 2) {
        OpenHierarchy& up = hierarchy[hierarchy.size() - 2];
        if (!up.object.empty())
            sink.hierarchy(up.object, self.object);
        else if (up.waiting.size() < kMaxWaiting)
            up.waiting.push_back(self.object);
    }
    for (const std::string& child : self.waiting)
        sink.hierarchy(self.object, child);
    // Swapping with an empty vector releases the buffer's memory, not just its contents.
    std::vector<std::string>().swap(self.waiting);
}

void ReqifReader::State::finish_value() {
    if (!in_value)
        return;
    in_value = false;
    // The value is closed even when the per-object cap drops it, so the next value can open.
    if (object.values.size() >= kMaxValuesPerObject)
        return;
    auto found = definition_names.find(value_definition);
    // XHTML text is folded because the block padding adds spaces. Plain text is kept byte for
    // byte.
    object.values.push_back({found != definition_names.end() ? found->second : value_definition,
                             value_is_markup ? fold_whitespace(value_text) : value_text});
}

void ReqifReader::State::finish_object() {
    in_object = false;
    auto found = type_names.find(object_type_ref);
    // An unknown object type is passed on as its raw reference.
    object.type_name = found != type_names.end() ? found->second : object_type_ref;
    sink.object(std::move(object));
}

void ReqifReader::State::characters(const char* data, int size) {
    const auto length = static_cast<std::size_t>(size);
    // XHTML text is collected whether or not `capturing` is set. Expat may deliver one run of text
    // in several calls, so both buffers append.
    if (xhtml_depth > 0)
        return append_capped(value_text, data, length, kMaxValueBytes);
    if (capturing)
        append_capped(text, data, length, kMaxRefBytes);
}

namespace {

ReqifReader::State& state_of(void* data) {
    return *static_cast<ReqifReader::State*>(data);
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    state_of(data).start(name, atts);
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    state_of(data).end(name);
}

void XMLCALL on_text(void* data, const XML_Char* text, int size) {
    state_of(data).characters(text, size);
}

// No DTD of any kind: a ReqIF export never needs one, and refusing it before its content is
// read leaves no room for entity expansion or external entities.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    state_of(data).fail("document type declarations are refused (entities are not expanded)");
}

// Refuses any entity declaration that reaches the handler.
void XMLCALL on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                       const XML_Char*, const XML_Char*, const XML_Char*) {
    state_of(data).fail("entity declarations are refused");
}

// These are the error codes expat gives when input stops partway through. With the final piece,
// feed reports them as an early end rather than as a syntax error.
bool ended_early(XML_Error code) {
    return code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN ||
           code == XML_ERROR_PARTIAL_CHAR || code == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

} // namespace

ReqifReader::ReqifReader(ReqifSink& sink) : state_(std::make_unique<State>(sink)) {
    State& s = *state_;
    // Namespace processing with '|' as the separator is what local_name and namespace_of split on.
    s.parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(s.parser, on_start, on_end);
    XML_SetCharacterDataHandler(s.parser, on_text);
    XML_SetStartDoctypeDeclHandler(s.parser, on_doctype);
    XML_SetEntityDeclHandler(s.parser, on_entity);
    // Parameter entities and external subsets are never parsed.
    XML_SetParamEntityParsing(s.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

ReqifReader::~ReqifReader() = default;

// Once the reader has failed, every later call returns the stored message without parsing
// anything.
Status ReqifReader::feed(const char* data, std::size_t size, bool last) {
    State& s = *state_;
    if (s.failed)
        return Status::fail(ErrorCode::invalid_input, s.error);
    s.fed += size;
    constexpr std::size_t kPiece = 1u << 30; // expat takes an int length
    // Runs at least once, so an empty final call still reaches expat and ends the document. A 2.5
    // GiB call is parsed as 1, 1 and 0.5 GiB, and only the last of these is final.
    do {
        const std::size_t piece = std::min(size, kPiece);
        const bool final_piece = last && piece == size;
        if (XML_Parse(s.parser, data, static_cast<int>(piece), final_piece) != XML_STATUS_OK) {
            if (!s.failed) {
                const XML_Error code = XML_GetErrorCode(s.parser);
                const auto line = XML_GetCurrentLineNumber(s.parser);
                s.fail(ended_early(code) && final_piece
                           ? "the document ends early (line " + std::to_string(line) + ": " +
                                 XML_ErrorString(code) + ")"
                           : "XML error at line " + std::to_string(line) + ": " +
                                 XML_ErrorString(code));
            }
            return Status::fail(ErrorCode::invalid_input, s.error);
        }
        data += piece;
        size -= piece;
    } while (size > 0);
    // Sends the header for a document that had no objects or relations, if it was not sent
    // already.
    if (last)
        s.send_header();
    return ok_status();
}

// Counts the bytes passed to feed, including those of a call that fails. Calls made after a
// failure are not counted.
std::uint64_t ReqifReader::bytes_fed() const {
    return state_->fed;
}

// The whole text goes in a single call with last=true.
Status read_reqif_text(std::string_view text, ReqifSink& sink) {
    ReqifReader reader(sink);
    return reader.feed(text.data(), text.size(), true);
}

} // namespace talvek::ingest
