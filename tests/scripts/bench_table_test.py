"""scripts/bench-table against stand-in benchmark programs: the table's verdicts and its exit
status, which `make bench` passes on."""

import json
import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "bench-table")


def bench(name, time=1.0, unit="ms", **counters):
    b = {"name": name, "run_name": name, "run_type": "iteration", "iterations": 10,
         "real_time": time, "cpu_time": time, "time_unit": unit}
    b.update(counters)
    return b


class BenchTable(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.build = self.tmp.name
        os.makedirs(os.path.join(self.build, "bench"))

    def tearDown(self):
        self.tmp.cleanup()

    def program(self, name, benchmarks, code=0):
        """A stand-in program that writes `benchmarks` as Google Benchmark's JSON to the file
        its --benchmark_out= names and exits with `code`."""
        path = os.path.join(self.build, "bench", name)
        with open(path, "w") as f:
            f.write(textwrap.dedent(f"""\
                #!{sys.executable}
                import json, sys
                out = [a.split("=", 1)[1] for a in sys.argv if a.startswith("--benchmark_out=")]
                assert out and "--benchmark_out_format=json" in sys.argv, sys.argv
                benchmarks = json.loads({json.dumps(json.dumps(benchmarks))})
                json.dump({{"context": {{}}, "benchmarks": benchmarks}}, open(out[0], "w"))
                sys.exit({code})
                """))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def run_table(self, rows, extra=()):
        targets = os.path.join(self.build, "targets.json")
        with open(targets, "w") as f:
            f.write(rows if isinstance(rows, str) else json.dumps({"rows": rows}))
        p = subprocess.run([sys.executable, SCRIPT, "--build", self.build, "--targets", targets,
                            *extra], capture_output=True, text=True)
        return p.returncode, p.stdout, p.stderr

    def verdicts(self, out):
        """(benchmark, value, verdict) per table line."""
        lines = out.split("\n")
        start = next(i for i, l in enumerate(lines) if l.startswith("program "))
        got = []
        for l in lines[start + 1:]:
            if not l.strip():
                break
            cols = l.split()
            verdict = next(c for c in cols if c in ("ok", "MISSED", "MISSING", "ERROR:", "NO"))
            got.append((cols[1], verdict))
        return got

    def test_each_row_against_its_bound_and_the_exit_status(self):
        self.program("bench_a", [
            bench("BM_Ratio", ratio=1.4),
            bench("BM_Fast", rate_x=450),
            bench("BM_Prep/1", time=800, unit="us"),
            bench("BM_Prep/2", time=1.2, unit="ms"),
            bench("BM_PerItem", per_item=1.2e-7),
            bench("BM_File", time=30, unit="us"),
            bench("BM_Memory", time=20, unit="us"),
        ])
        row = lambda b, fig, **kw: dict(program="bench_a", benchmark=b, figure=fig, what="w", **kw)
        cases = [
            # rows, expected (benchmark, verdict) lines
            ([row("BM_Ratio", "ratio", max=1.5)], [("BM_Ratio", "ok")]),
            ([row("BM_Ratio", "ratio", max=1.3)], [("BM_Ratio", "MISSED")]),
            ([row("BM_Fast", "rate_x", min=400)], [("BM_Fast", "ok")]),
            ([row("BM_Fast", "rate_x", min=500)], [("BM_Fast", "MISSED")]),
            # times in their own unit against a bound in another; one row per match
            ([row("BM_Prep/*", "cpu_time", max=1, unit="ms")],
             [("BM_Prep/1", "ok"), ("BM_Prep/2", "MISSED")]),
            ([row("BM_PerItem", "per_item", max=150, unit="ns")], [("BM_PerItem", "ok")]),
            ([row("BM_PerItem", "per_item", max=100, unit="ns")], [("BM_PerItem", "MISSED")]),
            # one benchmark's figure over another's
            ([row("BM_File", "cpu_time", over="BM_Memory", max=1.6)], [("BM_File", "ok")]),
            ([row("BM_File", "cpu_time", over="BM_Memory", max=1.4)], [("BM_File", "MISSED")]),
            ([row("BM_Gone", "ratio", max=2)], [("BM_Gone", "MISSING")]),
            ([row("BM_Ratio", "no_such_counter", max=2)], [("BM_Ratio", "NO")]),
        ]
        for rows, want in cases:
            with self.subTest(rows=rows):
                code, out, err = self.run_table(rows)
                self.assertEqual(self.verdicts(out), want, out + err)
                self.assertEqual(code, 0 if all(v == "ok" for _, v in want) else 1, out + err)

    def test_a_failing_program_or_benchmark_fails_the_table(self):
        ok_row = {"program": "bench_a", "benchmark": "BM_Ratio", "figure": "ratio", "max": 2,
                  "what": "w"}
        self.program("bench_a", [bench("BM_Ratio", ratio=1.0)])
        self.program("bench_b", [bench("BM_X", ratio=1.0)], code=3)
        code, out, _ = self.run_table([ok_row])
        self.assertEqual(code, 1, out)
        self.assertIn("failed programs: bench_b", out)
        self.assertIn("no targets for: bench_b", out)

        self.program("bench_b", [dict(bench("BM_X"), error_occurred=True,
                                      error_message="poses differ")])
        err_row = dict(ok_row, program="bench_b", benchmark="BM_X")
        code, out, _ = self.run_table([ok_row, err_row])
        self.assertEqual(code, 1, out)
        self.assertIn("ERROR: poses differ", out)

    def test_repetitions_count_by_their_median(self):
        runs = [bench("BM_R", ratio=v) for v in (1.0, 1.1, 3.0)]
        runs += [dict(bench("BM_R_mean", ratio=1.7), run_name="BM_R", run_type="aggregate",
                      aggregate_name="mean"),
                 dict(bench("BM_R_median", ratio=1.1), run_name="BM_R", run_type="aggregate",
                      aggregate_name="median")]
        self.program("bench_a", runs)
        code, out, _ = self.run_table([{"program": "bench_a", "benchmark": "BM_R",
                                        "figure": "ratio", "max": 1.5, "what": "w"}])
        self.assertEqual(code, 0, out)
        self.assertIn(" 1.1 ", out)

    def test_a_bad_targets_file_names_the_row_and_key(self):
        self.program("bench_a", [bench("BM_Ratio", ratio=1.0)])
        base = {"program": "bench_a", "benchmark": "BM_Ratio", "figure": "ratio", "what": "w"}
        cases = [
            ('{"rows": [', "line 1 column"),
            (json.dumps({"rows": [base]}), "/rows/0: give one of max and min"),
            (json.dumps({"rows": [dict(base, max="1")]}), "/rows/0/max: expected a number"),
            (json.dumps({"rows": [dict(base, max=1, unit="min")]}), "/rows/0/unit"),
            (json.dumps({"rows": [dict(base, figure="cpu_time", max=1)]}),
             "/rows/0/unit: cpu_time needs a unit"),
            (json.dumps({"rows": [dict(base, max=1, maxx=2)]}), "/rows/0/maxx: unknown key"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                code, out, err = self.run_table(text, ["--no-run"])
                self.assertEqual(code, 2, out + err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
