// Declarations the scanner finds: each form, with its type, default, line and documentation.
#include "integrations/cpp_declarations.hpp"

#include <gtest/gtest.h>

using namespace talvek::integrations;
using nlohmann::json;

namespace {

// Tokenizes, then scans. A tokenizer error fails the current test and gives an empty list.
std::vector<CppVariable> scan(const std::string& source) {
    auto tokens = tokenize_cpp(source);
    EXPECT_TRUE(tokens) << tokens.error().message;
    return tokens ? find_variables(*tokens) : std::vector<CppVariable>{};
}

// First variable found with the given name, or nullptr.
const CppVariable* named(const std::vector<CppVariable>& found, const std::string& name) {
    for (const auto& v : found)
        if (v.name == name)
            return &v;
    return nullptr;
}

} // namespace

TEST(CppDeclarations, ReadsEachDeclarationForm) {
    struct Case {
        std::string source;
        std::string name;
        std::string type;
        json value;
        bool ros;
    };
    // Without a template argument the type comes from the literal: 20 gives int64_t, true gives
    // bool with the default text "true", and a string literal gives std::string. An initialiser
    // that is not a single literal stays text, and a null default means none was given.
    const Case cases[] = {
        {"void f() { declare_parameter<double>(\"stop_margin\", 5.0); }", "stop_margin", "double",
         5.0, true},
        {"void f() { declare_parameter(\"max_vel\", 20); }", "max_vel", "int64_t", 20, true},
        {"void f() { declare_parameter(\"flag\", true); }", "flag", "bool", "true", true},
        {"void f() { declare_parameter(\"frame\", \"map\"); }", "frame", "std::string", "map",
         true},
        {"void f() { x = node.declare_parameter<std::vector<double>>(\"gains\", "
         "std::vector<double>{1.0, 2.0}); }",
         "gains", "std::vector<double>", "std::vector<double>{1.0, 2.0}", true},
        {"void f() { declare_parameter<bool>(\"predicted\"); }", "predicted", "bool", nullptr,
         true},
        {"void f() { d = get_parameter(\"delay\").as_double(); }", "delay", "double", nullptr,
         true},
        {"void f() { get_parameter(\"timeout\", timeout_); }", "timeout", "auto", nullptr, true},
        {"void f() { v = getOrDeclareParameter<double>(*this, ns + \"decel\"); }", "decel",
         "double", nullptr, true},
        {"struct P { double margin{2.5}; };", "margin", "double", 2.5, false},
        {"struct P { double margin = -4.5; };", "margin", "double", -4.5, false},
        {"class C { public: std::string frame_{\"base\"}; };", "frame_", "std::string", "base",
         false},
        {"class C { std::map<int, double> table_{}; };", "table_", "std::map<int,double>", nullptr,
         false},
        {"struct P { float gain = (0.5f); };", "gain", "float", 0.5, false},
        {"struct P { int mask = 0x1F; };", "mask", "int", 31, false},
        {"struct P { double v = 1.0 / 3.6; };", "v", "double", "1.0/3.6", false},
        {"constexpr double kDecel = 6.5;", "kDecel", "double", 6.5, false},
        {"namespace n { static const int kQueue{1'000}; }", "kQueue", "int", 1000, false},
        {"const double Planner::kLimit = 2.0;", "kLimit", "double", 2.0, false},
        {"void f() { const double reaction = 0.2; }", "reaction", "double", 0.2, false},
    };
    // Each source must yield exactly one variable, the named one.
    for (const auto& c : cases) {
        const auto found = scan(c.source);
        const CppVariable* v = named(found, c.name);
        ASSERT_NE(v, nullptr) << c.source;
        EXPECT_EQ(v->cpp_type, c.type) << c.source;
        EXPECT_EQ(v->default_value, c.value) << c.source;
        EXPECT_EQ(v->is_ros_param, c.ros) << c.source;
        EXPECT_EQ(found.size(), 1u) << c.source;
    }
}

// Compared with the forms above, a const local or constexpr global is found, while a plain local
// or mutable global is not. declare_parameter text inside comments, strings, raw strings or macros
// never counts.
TEST(CppDeclarations, LeavesOutWhatIsNotAnInitialisedVariable) {
    const char* sources[] = {
        "double global_speed = 3.0;",          // a mutable global
        "struct P { double uninitialised; };", // a member without an initialiser
        "struct P { double margin() const { return 1.0; } };",
        "void f(double margin = 2.0);",     // a default argument
        "void f() { double local = 2.0; }", // a plain local
        "enum class Mode { stop = 1, slow = 2 };",
        "using Margin = double;",
        "// declare_parameter(\"in_comment\", 1.0);",
        "/* declare_parameter(\"in_block\", 1.0); */",
        "auto s = \"declare_parameter(\\\"in_string\\\", 1.0)\";",
        "auto r = R\"(declare_parameter(\"in_raw\", 1.0))\";",
        "#define P declare_parameter(\"in_macro\", 1.0)",
    };
    for (const char* source : sources)
        EXPECT_TRUE(scan(source).empty()) << source;
}

// Lines are counted from 1 inside the raw string. A call spread over lines is reported at the line
// of its name string, 23, not the line where the call starts.
TEST(CppDeclarations, LineNumbersAndDocumentationComeFromTheSource) {
    const std::string source = R"(// File header.

struct Params
{
  /// [m] Stop margin
  /// before the obstacle.
  double stop_margin{3.0};

  // [ms] Command latency budget
  int latency_ms = 80;

  double plain{1.0};  // trailing note

  /// Separated by a blank line.

  double after_blank{2.0};
};

void Node::init()
{
  /// Deceleration authority.
  decel_ = declare_parameter<double>(
    "max_decel",
    4.0);
  decel_ = declare_parameter<double>("max_decel", 9.0);
}
)";
    const auto found = scan(source);
    struct Expect {
        const char* name;
        int line;
        const char* doc;
    };
    // Consecutive /// lines join with one space, a plain // line directly above counts, and a
    // trailing comment on the same line counts. A blank line in between leaves the documentation
    // empty.
    const Expect expected[] = {
        {"stop_margin", 7, "[m] Stop margin before the obstacle."},
        {"latency_ms", 10, "[ms] Command latency budget"},
        {"plain", 12, "trailing note"},
        {"after_blank", 16, ""},
        {"max_decel", 23, "Deceleration authority."},
    };
    // Five, not six: the second declare_parameter of max_decel is not reported.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].name, expected[i].name);
        EXPECT_EQ(found[i].line_number, expected[i].line) << found[i].name;
        EXPECT_EQ(found[i].doc_comment, expected[i].doc) << found[i].name;
    }
    EXPECT_EQ(found.back().default_value, 4.0); // the first declaration of a name counts
}

// Each declarator of a comma list is its own variable, and the comma inside f(1, 2) does not start
// a new one.
TEST(CppDeclarations, ReadsEveryDeclaratorOfAList) {
    const auto found = scan("struct P { double a = 1.0, b{2.0}, c = f(1, 2); };");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].default_value, 1.0);
    EXPECT_EQ(found[1].default_value, 2.0);
    EXPECT_EQ(found[2].default_value, "f(1, 2)");
}
