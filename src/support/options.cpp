#include "support/options.h"

#include <cmath>
#include <optional>

#include "qorn/errors.hpp"
#include "support/text.h"

namespace qorn::support {

Option valued(std::string name, std::function<void(const std::string& value)> take) {
  return {std::move(name), true, std::move(take)};
}

Option flag(std::string name, std::function<void()> set) {
  return {std::move(name), false, [set = std::move(set)](const std::string&) { set(); }};
}

namespace {

bool is_option(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

const Option* find_option(const std::vector<Option>& options, const std::string& name) {
  for (const Option& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments, const std::vector<Option>& options,
                              std::string_view command) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.help = true;
      return line;
    }
    if (!is_option(argument)) {
      line.operands.push_back(argument);
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (const std::size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Option* option = find_option(options, name);
    if (!option) throw UsageError("unknown option " + shown(name) + "; see " + std::string(command) + " --help");
    if (!option->takes_value && value) throw UsageError(name + ": expected no value, found " + shown(*value));
    if (option->takes_value && !value) {
      if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0)
        throw UsageError(name + ": expected a value after it");
      value = arguments[++i];
    }
    try {
      option->take(value.value_or(std::string()));
    } catch (const InputError& e) {
      throw UsageError(e.what());
    }
  }
  return line;
}

std::string single_input(const CommandLine& line, const std::string& what, const std::string& synopsis) {
  if (line.operands.empty()) throw UsageError("no " + what + " given (usage: " + synopsis + ", see --help)");
  if (line.operands.size() > 1)
    throw UsageError("a second input file " + shown(line.operands[1]) + " after " + shown(line.operands[0]) +
                     ": expected one " + what);
  return line.operands.front();
}

PairTableCommandLine read_pair_table_command_line(const std::vector<std::string>& arguments,
                                                  std::vector<Option> options, std::string_view command) {
  PairTableCommandLine files;
  options.push_back(valued("--json", [&](const std::string& v) { files.json = v; }));
  options.push_back(valued("--plot", [&](const std::string& v) { files.plot = v; }));
  const CommandLine line = read_command_line(arguments, options, command);
  files.help = line.help;
  if (!files.help) files.input = single_input(line, "pair table", std::string(command) + " PAIRS.json [options]");
  return files;
}

double real_value(const std::string& option, const std::string& text) {
  double value = 0;
  if (!parse_real(text, value)) throw UsageError(option + ": expected a real number, found " + shown(text));
  return value;
}

int whole_value(const std::string& option, const std::string& text, int least, int most) {
  double value = 0;
  if (!parse_real(text, value) || value != std::floor(value) || value < least || value > most) {
    throw UsageError(option + ": expected a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most) + ", found " + shown(text));
  }
  return static_cast<int>(value);
}

}  // namespace qorn::support
