/*
 * Feeds one whole line to a rule's incremental form in a single call, carrying the C-family block
 * flag in and out through `blockOpen`.
 */
#include "core/line_rules.h"

namespace kelvane {
namespace {

template <class Rule>
LineKind RunWholeLine(Rule& rule, LineText line, std::size_t& stepTo, bool& stepBack) {
    rule.BeginLine();
    FeedResult result = FeedResult::NeedMore;
    std::size_t taken = rule.Feed(line.m_body.data(), line.m_body.size(), result);
    stepBack = result == FeedResult::StepBack;
    stepTo = stepBack ? static_cast<std::size_t>(rule.StepOffset()) : taken;
    // After a step back this yields Comment, which must not be counted.
    return rule.Finish();
}

}  // namespace

LineAnswer ClassifyCFamilyLine(LineText line, bool& blockOpen) {
    CFamilyLineRule rule;
    rule.File().m_bBlock = blockOpen;
    LineAnswer answer;
    answer.m_kind = RunWholeLine(rule, line, answer.m_nStepTo, answer.m_bStepBack);
    blockOpen = rule.File().m_bBlock;
    return answer;
}

LineKind ClassifyBasicLine(LineText line) {
    BasicLineRule rule;
    // Both stay unused, as this rule never steps back.
    std::size_t stepTo = 0;
    bool stepBack = false;
    return RunWholeLine(rule, line, stepTo, stepBack);
}

}  // namespace kelvane
