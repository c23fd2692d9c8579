// A session in a process of its own that posts the credit invoices FT first..last
// of company 01 in order, on the test database named by argv[1]. On stdout it
// writes "s <n>" as it starts posting invoice n and "d <n> <ms>" once that
// posting has committed, with the milliseconds it took. The killed posting
// trial starts it and kills it in the middle of a posting.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "core/uunimainmodule.h"
#include "sales/invoiceposting.h"
#include "testkit/signedin.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: %s base primera ultima\n", argv[0]);
    return 2;
  }
  try {
    auto m = balemo::testkit::SignedInModule(std::string(argv[1]));
    m->gbUsradm = true;
    balemo::core::MainModuleScope scope(*m);
    const long long first = std::atoll(argv[2]), last = std::atoll(argv[3]);
    for (long long fac = first; fac <= last; ++fac) {
      std::printf("s %lld\n", fac);
      std::fflush(stdout);
      const auto start = std::chrono::steady_clock::now();
      const auto outcome = balemo::sales::PostInvoice(*m, {"01", "01", "FT", fac});
      if (!outcome.done) {
        std::fprintf(stderr, "factura %lld: %s\n", fac,
                     outcome.messages.empty() ? "" : outcome.messages.front().c_str());
        return 1;
      }
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      std::printf("d %lld %.3f\n", fac, took.count());
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
