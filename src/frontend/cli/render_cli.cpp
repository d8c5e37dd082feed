#include "frontend/cli/render_cli.h"

#include <array>
#include <cstdio>
#include <exception>

#include "frontend/cli/batch_render.h"
#include "frontend/cli/render_options.h"

namespace ixoral::cli {

namespace {

std::string fixed(double value, int decimals) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

void report(std::string_view program, const RenderRequest& request, const BatchResult& result,
            std::ostream& err) {
    err << program << ": " << request.output << ": " << result.pixels << " pixels in "
        << fixed(result.seconds, 3) << " s, " << result.iterations << " iterations";
    if (result.seconds > 0.0) {
        err << ", " << fixed(static_cast<double>(result.iterations) / result.seconds / 1e6, 2)
            << " million iterations/s";
    }
    err << "\n";
}

}  // namespace

int runRenderer(std::string_view program, std::span<const std::string> args, std::ostream& out,
                std::ostream& err) {
    const ParsedRenderArguments parsed = parseRenderArguments(args);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        out << renderUsage(program);
        return 0;
    }
    if (const auto* refusal = std::get_if<UsageError>(&parsed)) {
        err << program << ": " << refusal->message << "\n\n" << renderUsage(program);
        return 2;
    }
    const RenderRequest& request = std::get<RenderRequest>(parsed);
    BatchResult result;
    try {
        result = renderBatch(request);
    } catch (const std::exception& error) {
        err << program << ": " << error.what() << "\n";
        return 1;
    }
    report(program, request, result, err);
    if (!result.error.empty()) {
        err << program << ": " << result.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace ixoral::cli
