/*
 * Parses the text of a JSON report and holds it against the report schema, turning what does not
 * fit into a test failure. ParseReport keeps one ReportSchema for the whole process and asks it
 * for the problems of each report. Check then walks schema and value together, calling itself for
 * references, branches, array items and properties, and adds a line with the place in the report
 * for each breach. The schema is read once and stays unchanged after that.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kelvane::test {

// Checks JSON reports against docs/report.schema.json (KELVANE_REPORT_SCHEMA) with the
// keywords that schema uses: type, const, enum, minimum, pattern, required, properties,
// additionalProperties and unevaluatedProperties (false), items, if/then/else and local $ref.
// A keyword it
// does not know fails the check, so the schema cannot outgrow it unseen; report_schema_test.py
// checks that python3-jsonschema gives the same verdicts.
class ReportSchema {
  public:
    // A schema file that cannot be opened leaves the text empty, and parse throws on that, so a
    // wrong path cannot pass as a schema without rules.
    ReportSchema() {
        std::ifstream file(KELVANE_REPORT_SCHEMA);
        std::stringstream text;
        text << file.rdbuf();
        m_schema = nlohmann::json::parse(text.str());
    }

    // Every way `value` breaks the schema, one a line; empty when it matches.
    std::string Problems(const nlohmann::json& value) const {
        std::string problems;
        Check(m_schema, value, "$", problems);
        return problems;
    }

  private:
    // Takes references of the form #/$defs/NAME and cuts the first 8 characters, so #/$defs/counts
    // would look up counts. A name that is not among the definitions makes at() throw.
    const nlohmann::json& Resolve(const std::string& ref) const {
        static const std::string kPrefix = "#/$defs/";
        return m_schema.at("$defs").at(ref.substr(kPrefix.size()));
    }

    // The property names `schema` and the schemas it refers to evaluate.
    void Evaluated(const nlohmann::json& schema, std::set<std::string>& names) const {
        if (schema.contains("properties")) {
            for (const auto& [name, sub] : schema["properties"].items()) {
                names.insert(name);
            }
        }
        // Names reached through a reference count as well, so a schema can take its common keys
        // from a definition, add its own and still forbid the rest.
        if (schema.contains("$ref")) {
            Evaluated(Resolve(schema["$ref"]), names);
        }
    }

    // A type word not listed here matches no value, so it shows up as a problem. An integer must
    // be written as one: 3 passes, while 3.0 is parsed as a floating-point number and fails.
    static bool HasType(const nlohmann::json& value, const std::string& type) {
        return (type == "object" && value.is_object()) || (type == "array" && value.is_array()) ||
               (type == "string" && value.is_string()) ||
               (type == "integer" && value.is_number_integer()) ||
               (type == "boolean" && value.is_boolean());
    }

    // Collects problems instead of stopping at the first, so one failed test shows them together.
    // The argument at grows on the way down, as in $.files[0].code.
    void Check(const nlohmann::json& schema, const nlohmann::json& value, const std::string& at,
               std::string& problems) const {
        const auto fail = [&](const std::string& what) { problems += at + ": " + what + "\n"; };
        static const std::set<std::string> kKnown = {"$schema",
                                                     "$id",
                                                     "title",
                                                     "description",
                                                     "type",
                                                     "const",
                                                     "enum",
                                                     "minimum",
                                                     "pattern",
                                                     "required",
                                                     "properties",
                                                     "additionalProperties",
                                                     "unevaluatedProperties",
                                                     "items",
                                                     "if",
                                                     "then",
                                                     "else",
                                                     "$ref",
                                                     "$defs"};
        // Done for the schema at hand before its rules are applied.
        for (const auto& [keyword, sub] : schema.items()) {
            if (kKnown.count(keyword) == 0) {
                fail("the check does not know the keyword " + keyword);
            }
        }
        // The rules beside a reference are not replaced by it; the value has to meet both.
        if (schema.contains("$ref")) {
            Check(Resolve(schema["$ref"]), value, at, problems);
        }
        if (schema.contains("if")) {
            // What the condition finds goes into a string of its own, since not meeting it is no
            // problem but the choice of the else branch.
            std::string unmet;
            Check(schema["if"], value, at, unmet);
            const char* branch = unmet.empty() ? "then" : "else";
            if (schema.contains(branch)) {
                Check(schema[branch], value, at, problems);
            }
        }
        if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(),
                                                 value) == schema["enum"].end()) {
            fail("none of " + schema["enum"].dump() + ": " + value.dump());
        }
        if (schema.contains("type") && !HasType(value, schema["type"])) {
            fail("not of type " + schema["type"].get<std::string>() + ": " + value.dump());
            // With the wrong type the remaining rules would just add follow-up messages about the
            // same value.
            return;
        }
        if (schema.contains("const") && value != schema["const"]) {
            fail("not " + schema["const"].dump() + ": " + value.dump());
        }
        if (schema.contains("minimum") && value.is_number() &&
            value.get<double>() < schema["minimum"].get<double>()) {
            fail("below the minimum: " + value.dump());
        }
        // The search matches anywhere in the string, so a pattern meant for the whole of it has to
        // carry its own ^ and $.
        if (schema.contains("pattern") && value.is_string() &&
            !std::regex_search(value.get<std::string>(),
                               std::regex(schema["pattern"].get<std::string>()))) {
            fail("does not match " + schema["pattern"].get<std::string>());
        }
        if (schema.contains("items") && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                Check(schema["items"], value[i], at + "[" + std::to_string(i) + "]", problems);
            }
        }
        if (!value.is_object()) {
            return;
        }
        for (const auto& name : schema.value("required", nlohmann::json::array())) {
            if (!value.contains(name)) {
                fail("lacks " + name.get<std::string>());
            }
        }
        if (schema.contains("properties")) {
            for (const auto& [name, sub] : schema["properties"].items()) {
                if (value.contains(name)) {
                    Check(sub, value[name], at + "." + name, problems);
                }
            }
        }
        // additionalProperties set to false allows the names of this schema's own properties;
        // unevaluatedProperties set to false also allows those behind its reference. Without
        // either, true is assumed and extra keys are accepted, so there is nothing left to check.
        std::set<std::string> allowed;
        if (schema.value("additionalProperties", true) == false) {
            if (schema.contains("properties")) {
                for (const auto& [name, sub] : schema["properties"].items()) {
                    allowed.insert(name);
                }
            }
        } else if (schema.value("unevaluatedProperties", true) == false) {
            Evaluated(schema, allowed);
        } else {
            return;
        }
        for (const auto& [name, sub] : value.items()) {
            if (allowed.count(name) == 0) {
                fail("has the unknown key " + name);
            }
        }
    }

    // Kept whole, because Resolve looks up definitions from the root wherever in the schema a
    // reference stands.
    nlohmann::json m_schema;
};

// Parses a JSON report and fails the test for every way it breaks the schema.
inline nlohmann::json ParseReport(const std::string& text) {
    // Made on the first call, so the schema file is read once for all reports of the process.
    static const ReportSchema schema;
    nlohmann::json report = nlohmann::json::parse(text);
    const std::string problems = schema.Problems(report);
    // A soft check: the report is still returned, and the caller's own checks run as well. Text
    // that is not JSON at all makes the parse above throw.
    EXPECT_EQ(problems, "") << text;
    return report;
}

}  // namespace kelvane::test
