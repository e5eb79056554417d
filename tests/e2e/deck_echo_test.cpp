// A job without S-matrix requests, run as a user would: the report holds
// the reader's and the basis set-up's warnings, the echo, the job lines and
// the coordinate listing of cell 1, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "classic_support/run_qorn.h"

namespace qorn::testing {
namespace {

// A carbon with an s and a double-zeta p shell (declared with 3 terms) and
// a hydrogen in a cell given by a = 10 alone; one MO file of 6 coefficients
// per MO for a basis of 5 functions.
const char* const kDeck = R"(
   2
   1      0.10      0.20      0.30
   2      0.15      0.25      0.35
   0
C      0
   2   0       1.625    -21.40
   2   1       0.000    -11.40
   3     1.6250    0.6000    3.2000    0.5000

H      0
   1   0       1.300    -13.60

      1.75
      10.0
   1.   0.   0.   0.   1.   0.   0.   0.   1.   0.   0.   0.
  99.
    0    1    7
   0.   0.   0.
  99.

   0
)";

const char* const kMoFile = R"(    6
 MO 6
 ----
         6      -13.20000  0
   0.50000   0.10000   0.20000   0.30000   0.40000   0.00000
 MO 7
 ----
         7      -11.80000  1
  -0.50000   0.10000  -0.20000   0.30000   0.60000   0.00000
)";

const char* const kReport = R"(0***** WARNING *****
 NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=3)

 ***** WARNING *****
 NUMBER OF NBAS CONFLICTS
1
 PROGRAM ZELKA *** MOLECULAR ORBITAL CALCULATION BASED ON EXTENDED HUCKEL METHOD ****************************************************

                                              INPUT AND OUTPUT FILE ( LIN= 5  LOUT= 6  LFIN= 6 )

 NUMBER OF ATOMS=   2
     NSP    X         Y         Z
   1   1    0.10000   0.20000   0.30000
   2   2    0.15000   0.25000   0.35000

 ATOMS ARE DIVIDED INTO  2 GROUPS
 GROUP ATOM NAOB  NZA NCOR
    1 C       2
          ( 2 0 )  Z=    1.62500     H=  -21.40000
          ( 2 1 )  Z=    0.00000     H=  -11.40000
              ( 3 ZETA   1.62500   0.60000   3.20000   0.50000   0.00000   0.00000 )
    2 H       1
          ( 1 0 )  Z=    1.30000     H=  -13.60000


 CONSK=    1.75000   IRES= 0


 TRANSFER MATRIX
     10.00000  -0.00000  -0.00000
               10.00000  -0.00000
                         10.00000


 NEXT MOLECULES ARE INCLUDED (MMM=  6  NCELL=  1  NBAS=  6  NUNIT=  1  )    7
    6         2         6         7
 -11.80000    2      -13.20000 -11.80000

  1TH UNIT
     (   1.00000   0.00000   0.00000 )     (   0.00000 )
     (   0.00000   1.00000   0.00000 )     (   0.00000 )
     (   0.00000   0.00000   1.00000 )     (   0.00000 )



 NUMBER OF CELL=  1

  1  (   0.00000   0.00000   0.00000  )


 NUMBER OF S MATRICES=  0


 END OF INITIALIZATION C-TIME=




 ***** BEGINING **********************************************************************************************


 RECTANGULAR COODINATES OF THE  1TH UNIT
     ATOM  NSP      X         Y         Z
       1    1      1.00000   2.00000   3.00000
       2    2      1.50000   2.50000   3.50000
0END OF ONE JOB  C-TIME=
)";

TEST(DeckEcho, AJobWithoutRequestsRunsToTheEnd) {
  // The deck starts with a blank unit line.
  const RunResult r = run_qorn({{"qorn.dat", kDeck}, {"fort.7", kMoFile}});
  ASSERT_EQ(r.exit_code, 0) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "");
  EXPECT_EQ(without_times(r.report), kReport);
}

TEST(DeckEcho, ARefusedDeckKeepsTheReportWrittenSoFar) {
  // The request names cell 2 of a job that read one cell: the warning of
  // the multiple-zeta record is on disk, the echo never starts.
  std::string deck = kDeck;
  deck.replace(deck.rfind("\n\n   0\n"), 7, "\n    2    1    1 XX\n\n   0\n");
  const RunResult r = run_qorn({{"qorn.dat", deck}, {"fort.7", kMoFile}});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.diagnostics.find(
                "qorn.dat, line 21: S-matrix request 1 names cell ICELL=2; the cells read are 1..1"),
            std::string::npos)
      << r.diagnostics;
  EXPECT_EQ(r.report,
            "0***** WARNING *****\n"
            " NZD IS DEFFERENT FROM THE NUMBER OF ZETA (NZD=3  IJ=3)\n");
}

}  // namespace
}  // namespace qorn::testing
