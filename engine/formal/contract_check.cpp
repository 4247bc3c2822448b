/*
 * Decides with Z3 whether a source contract's guarantees satisfy each target assumption. A Checker
 * leases a context, encodes the guarantees as one conjunction G over real constants, and poses G ∧
 * ¬A once per assumption under a single deadline shared by every solver call. Each query is also
 * written by hand as SMT-LIB text, with its answer, into the verdict; a satisfiable query becomes
 * a violation whose counterexample the optimizer tries to push to the extreme G allows.
 * check_contracts runs the Checker, then derives the overall status from the violation and
 * undecided lists, turning a Z3 exception into an undecided verdict.
 */
#include "formal/contract_check.hpp"

#include "common/rational.hpp"
#include "formal/exact_number.hpp"
#include "formal/z3_context_pool.hpp"

#include <map>
#include <optional>

namespace talvek::formal {
namespace {

using Clock = std::chrono::steady_clock;

// Looks up or creates one Real constant per variable name, so every clause naming the same
// variable shares a constant. The value goes in as exact rational text such as "3/2", so nothing
// is rounded.
z3::expr encode(z3::context& c, std::map<std::string, z3::expr>& vars, const Clause& clause) {
    auto found = vars.find(clause.variable);
    if (found == vars.end())
        found = vars.emplace(clause.variable, c.real_const(clause.variable.c_str())).first;
    const z3::expr& x = found->second;
    const z3::expr v = c.real_val(clause.value.get_str().c_str());
    switch (clause.op) {
    case ClauseOp::at_least:
        return x >= v;
    case ClauseOp::at_most:
        return x <= v;
    case ClauseOp::above:
        return x > v;
    case ClauseOp::below:
        return x < v;
    case ClauseOp::equal:
        // Equality leaves the switch and is handled by the return below it.
        break;
    }
    return x == v;
}

// Reads a Z3 numeral through its text and parse_rational; any other expression, or text that does
// not parse, gives nullopt.
std::optional<mpq_class> numeral(const z3::expr& e) {
    if (!e.is_numeral())
        return std::nullopt;
    auto parsed = parse_rational(Z3_get_numeral_string(e.ctx(), e));
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

// SMT-LIB text of a clause, written by us so it does not depend on the context's numbering.
std::string symbol(const std::string& name) {
    std::string quoted = "|";
    for (char ch : name)
        quoted += ch == '|' || ch == '\\' ? '_' : ch;
    return quoted + "|";
}

// Writes reals in SMT-LIB form: 5 becomes "5.0" and -3/2 becomes "(- (/ 3.0 2.0))"; the sign is
// taken off first and wrapped around the whole term.
std::string smt_value(const mpq_class& q) {
    const bool negative = sgn(q) < 0;
    const mpq_class m = abs(q);
    std::string text = m.get_den() == 1
                           ? m.get_num().get_str() + ".0"
                           : "(/ " + m.get_num().get_str() + ".0 " + m.get_den().get_str() + ".0)";
    return negative ? "(- " + text + ")" : text;
}

std::string smt_clause(const Clause& c) {
    // SMT-LIB writes equality as "=", while op_text gives "==".
    const char* op = c.op == ClauseOp::equal ? "=" : op_text(c.op);
    return std::string("(") + op + " " + symbol(c.variable) + " " + smt_value(c.value) + ")";
}

std::string version_text() {
    unsigned major = 0, minor = 0, build = 0, revision = 0;
    Z3_get_version(&major, &minor, &build, &revision);
    // The revision number is read but left out of the text.
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

// Integers are written exactly; other values go through decimal_text with 6 places and lose
// trailing zeros and then a bare point, so 2.500000 would read 2.5.
std::string decimal(const mpq_class& q) {
    if (q.get_den() == 1)
        return q.get_num().get_str();
    std::string text = decimal_text(q, 6);
    while (text.back() == '0')
        text.pop_back();
    return text.back() == '.' ? text.substr(0, text.size() - 1) : text;
}

class Checker {
  public:
    // The deadline is fixed here, so the time limit covers all queries and boundary searches of
    // one request together.
    Checker(const ContractsRequest& r, const ContractOptions& o, ContractVerdict& v)
        : r_(r), v_(v), deadline_(Clock::now() + o.time_limit) {}

    void run() {
        ContextLease lease;
        z3::context& c = lease.context();
        std::map<std::string, z3::expr> vars;
        z3::expr_vector g(c);
        std::string g_text;
        for (const Clause& clause : r_.source.guarantees) {
            g.push_back(encode(c, vars, clause));
            g_text += " " + smt_clause(clause);
        }
        for (const Clause& clause : r_.target.assumptions)
            encode(c, vars, clause); // declares every variable before the first query
        const z3::expr guarantees = g.empty() ? c.bool_val(true) : z3::mk_and(g);
        g_text_ = g.empty() ? "true" : "(and" + g_text + ")";
        // std::map iterates by name, so the declarations come out in the same sorted order on
        // every run.
        for (const auto& [name, x] : vars)
            declarations_ += "(declare-fun " + symbol(name) + " () Real)\n";
        v_.logs.push_back("[ENCODE] G_source := " + g_text_);
        for (std::size_t i = 0; i < r_.target.assumptions.size(); ++i)
            query(c, vars, guarantees, i);
    }

  private:
    // Clamps a passed deadline to 0 instead of a negative count.
    unsigned left_ms() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        return left.count() > 0 ? static_cast<unsigned>(left.count()) : 0;
    }

    template <typename Solver> z3::check_result timed(Solver& s) {
        const unsigned left = left_ms();
        // With no time left the solver is not called; the query counts as undecided.
        if (left == 0)
            return z3::unknown;
        z3::params p(s.ctx());
        p.set("timeout", left);
        s.set(p);
        const auto started = Clock::now();
        const z3::check_result r = s.check();
        // Only time spent inside check is added to solver_ms.
        v_.solver_ms += std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        return r;
    }

    // G ∧ ¬A for one target assumption.
    void query(z3::context& c, std::map<std::string, z3::expr>& vars, const z3::expr& g,
               std::size_t index) {
        const Clause& a = r_.target.assumptions[index];
        const std::string label = clause_text(a);
        // The assumption's variable was already declared in run, so this reuses its constant.
        const z3::expr assumption = encode(c, vars, a);
        // The QF_LRA solver: about 1 to 3 ms per sample check instead of 26
        // (planner_contract_bench).
        z3::solver s(c, "QF_LRA");
        s.add(g);
        s.add(!assumption);
        const z3::check_result r = timed(s);
        // Every query's text repeats the same declarations and G, so each block stands alone as a
        // script.
        v_.smt_text += "; A: " + label + "\n" + declarations_ + "(assert " + g_text_ +
                       ")\n(assert (not " + smt_clause(a) + "))\n(check-sat)\n; answer: " +
                       (r == z3::sat     ? "sat"
                        : r == z3::unsat ? "unsat"
                                         : "unknown") +
                       "\n";
        if (r == z3::unsat) {
            v_.logs.push_back("[QUERY] " + label + ": G_source ∧ ¬A UNSAT — Discharged");
            return;
        }
        if (r == z3::unknown) {
            v_.undecided.push_back(index);
            v_.logs.push_back("[TIMEOUT] " + label + ": undecided (" + s.reason_unknown() + ")");
            return;
        }
        ContractViolation violation;
        violation.assumption = index;
        // Records which source guarantees talk about the breached variable, for the report.
        for (std::size_t k = 0; k < r_.source.guarantees.size(); ++k)
            if (r_.source.guarantees[k].variable == a.variable)
                violation.guarantees.push_back(k);
        const z3::expr x = vars.at(a.variable);
        // Model completion (true) gives a value even when G leaves the variable free; the
        // assumption's own value is the fallback if that value is not a numeral.
        violation.counterexample = numeral(s.get_model().eval(x, true)).value_or(a.value);
        // When the optimizer finds a numeric extreme, it replaces the model's arbitrary value.
        if (auto edge = boundary(c, g, assumption, x, a.op)) {
            violation.counterexample = *edge;
            violation.at_boundary = true;
        }
        v_.logs.push_back("[QUERY] " + label + ": G_source ∧ ¬A SAT — contract breach, " +
                          a.variable + " = " + decimal(violation.counterexample) +
                          (violation.at_boundary ? " (boundary of G_source)"
                                                 : " (no source guarantee bounds it)"));
        v_.violations.push_back(std::move(violation));
    }

    // The extreme value G allows beyond the assumption, when G bounds it and attains it.
    std::optional<mpq_class> boundary(z3::context& c, const z3::expr& g, const z3::expr& a,
                                      const z3::expr& x, ClauseOp op) {
        // ¬(x == v) has values on both sides of v, so there is no single extreme to search for.
        if (op == ClauseOp::equal)
            return std::nullopt;
        z3::optimize o(c);
        o.add(g);
        o.add(!a);
        // Breaking x <= v or x < v means going above v, so the search maximizes x; for >= and > it
        // minimizes. With G x <= 10 and A x <= 5, the maximum is 10.
        const bool upper = op == ClauseOp::at_most || op == ClauseOp::below;
        const z3::optimize::handle h = upper ? o.maximize(x) : o.minimize(x);
        if (timed(o) != z3::sat)
            return std::nullopt;
        // An unbounded or unattained extreme (a strict bound in G) is not a plain numeral, so
        // numeral gives nullopt and the model's value stays.
        return numeral(upper ? o.upper(h) : o.lower(h));
    }

    // References to the caller's request and verdict; the Checker lives only inside
    // check_contracts and must not outlive them.
    const ContractsRequest& r_;
    ContractVerdict& v_;
    std::string g_text_;
    std::string declarations_;
    Clock::time_point deadline_;
};

} // namespace

ContractVerdict check_contracts(const ContractsRequest& request, const ContractOptions& options) {
    ContractVerdict verdict;
    verdict.version = version_text();
    verdict.logs.push_back("[INIT] Z3 " + verdict.version +
                           " (QF_LRA), one query per target assumption");
    verdict.logs.push_back(
        "[CONTRACT] Source: " + request.source.component_id + " (" + request.source.supplier_id +
        "), Target: " + request.target.component_id + " (" + request.target.supplier_id + ")");
    try {
        Checker(request, options, verdict).run();
    } catch (const z3::exception& e) {
        verdict.logs.push_back(std::string("[ERROR] solver failure: ") + e.msg());
        verdict.status = ContractVerdict::Status::undecided;
        return verdict;
    }
    const std::size_t total = request.target.assumptions.size();
    // Any violation makes the verdict a mismatch even if other assumptions were undecided; with
    // zero assumptions it is compatible.
    if (!verdict.violations.empty()) {
        verdict.status = ContractVerdict::Status::mismatch;
        verdict.logs.push_back(
            "[RESULT] INCOMPATIBLE: " + std::to_string(verdict.violations.size()) + " of " +
            std::to_string(total) + " target assumptions violated (SAT)");
    } else if (!verdict.undecided.empty()) {
        verdict.status = ContractVerdict::Status::undecided;
        verdict.logs.push_back("[RESULT] UNDECIDED: the solver reached its time limit");
    } else {
        verdict.status = ContractVerdict::Status::compatible;
        verdict.logs.push_back("[RESULT] COMPATIBLE: all " + std::to_string(total) +
                               " target assumptions discharged (UNSAT)");
    }
    return verdict;
}

} // namespace talvek::formal
