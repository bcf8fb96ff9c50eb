"""The jobs of bench/costs and bench/same-outputs: documents, inputs, targets, and a timed run.

Each job is one document of bench/costdocuments (written by morvane_costdocs) run on the cost
table of bench/makedata.py --costs. A job's inputs are files of the data folder by their alias;
"job:NAME" is the file that job NAME writes (the readers read what the writers wrote).
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
DOCUMENTS = os.path.join(BENCH, "costdocuments")
MORVANE = os.path.join(ROOT, "build", "release", "src", "app", "morvane")
TIME = "/usr/bin/time"
# The .xls format holds at most 65,536 rows a sheet.
XLS_ROWS = 60000
# The words of the one cell that Split makes into columns.
ONE_CELL_PIECES = 100000

# The targets, as the largest ratio to the baseline that meets them (processor, wall, memory); a
# dash leaves that figure free. "cluster" is met when the run ends within its Max_Auto_Time (10 s)
# of the baseline's wall time.
TARGETS = {
    "moves": (1.5, 1.5, 1.5),
    "work": (3.0, 3.0, 3.0),
    "xlsx read": (None, 3.0, 1.5),
    "fixed read": (1.5, 1.5, 1.5),
    "cluster": (None, None, 3.0),
    "baseline": (None, None, None),
}
CLUSTER_SECONDS = 10

T = {"in": "table"}
# (name, document, inputs by alias, output extension, target, what the job does)
JOBS = [
    ("csv", "write_csv", T, "csv", "baseline", "read CSV, write CSV: the read-and-write"),
    ("write_json", "write_json", T, "json", "work", "write JSON"),
    ("write_xml", "write_xml", T, "xml", "work", "write XML"),
    ("write_xlsx", "write_xlsx", T, "xlsx", "work", "write .xlsx"),
    ("write_xls", "write_xls", {"in": "table_xls"}, "xls", "work", "write .xls (%d rows)" % XLS_ROWS),
    ("write_html", "write_html", T, "html", "work", "write HTML"),
    ("write_markdown", "write_markdown", T, "md", "work", "write Markdown"),
    ("write_yaml", "write_yaml", T, "yaml", "work", "write YAML"),
    ("write_text", "write_text", T, "txt", "work", "write plain text"),
    ("write_vcard", "write_vcard", T, "vcf", "work", "write vCard"),
    ("read_json", "read_json", {"in": "job:write_json"}, "csv", "work", "read JSON (the program's own)"),
    ("read_xml", "read_xml", {"in": "job:write_xml"}, "csv", "work", "read XML (the program's own)"),
    ("read_xlsx", "read_xlsx", {"in": "job:write_xlsx"}, "csv", "xlsx read", "read .xlsx (the program's own)"),
    ("read_xls", "read_xls", {"in": "job:write_xls"}, "csv", "work", "read .xls (%d rows)" % XLS_ROWS),
    ("read_fixed", "read_fixed", {"in": "fixed"}, "csv", "fixed read", "read fixed-width text, widths found"),
    ("read_vcard", "read_vcard", {"in": "job:write_vcard"}, "csv", "work", "read vCard (the program's own)"),
    ("bin", "bin", T, "csv", "work", "Bin amount, size 1000"),
    ("calculate", "calculate", T, "csv", "work", "Calculate amount * quantity"),
    ("case_title", "case_title", T, "csv", "work", "Case words: Title case"),
    ("chop", "chop", T, "csv", "moves", "Chop 3 characters from the start of code"),
    ("clone", "clone", T, "csv", "moves", "Clone"),
    ("cluster_auto", "cluster_auto", T, "csv", "cluster", "Cluster flag (Y/N) Automatic, Max_Auto_Time 10"),
    ("cluster_manual", "cluster_manual", T, "csv", "work", "Cluster city Manual, five terms"),
    ("compare_cols", "compare_cols", T, "csv", "work", "Compare Cols amount > quantity"),
    ("concat_cols", "concat_cols", T, "csv", "moves", "Concat Cols city, flag, code by -"),
    ("concat_rows_key", "concat_rows_key", T, "csv", "moves", "Concat Rows by key city"),
    ("concat_rows_fixed", "concat_rows_fixed", T, "csv", "moves", "Concat Rows Fixed, 2 rows into 1"),
    ("concat_rows_variable", "concat_rows_variable", T, "csv", "moves", "Concat Rows Variable, until a cell = N"),
    ("copy_cols", "copy_cols", T, "csv", "moves", "Copy Cols city, email"),
    ("correlate", "correlate", T, "csv", "work", "Correlate amount, quantity"),
    ("count_email", "count_email", T, "csv", "work", "Count on email"),
    ("cross_3", "cross_3", {"in": "table", "other": "small"}, "csv", "moves", "Cross with 3 rows"),
    ("date_format", "date_format", T, "csv", "work", "DateTime Format date yyyy-MM-dd to d MMM yyyy"),
    ("decode_url", "decode_url", T, "csv", "work", "Decode email: To URL encoding"),
    ("dedupe_name", "dedupe_name", T, "csv", "moves", "Dedupe name, remove duplicates"),
    ("dedupe_info", "dedupe_info", T, "csv", "moves", "Dedupe name, Add duplicate information"),
    ("difference_keys", "difference_keys", {"in": "table", "other": "half"}, "csv", "work",
     "Difference on key id against the even rows"),
    ("extract_regex", "extract_regex", T, "csv", "work", "Extract regex @.*$ from email"),
    ("fill_down", "fill_down", T, "csv", "moves", "Fill amount down"),
    ("filter", "filter", T, "csv", "moves", "Filter flag = Y"),
    ("gather", "gather", T, "csv", "moves", "Gather amount, quantity"),
    ("hash_sha256", "hash_sha256", T, "csv", "work", "Hash email SHA-256"),
    ("header", "header", T, "csv", "moves", "Header: first row to header"),
    ("if", "if", T, "csv", "moves", "If flag = Y then flagged else plain"),
    ("impute_average", "impute_average", T, "csv", "work", "Impute amount: Average of all rows"),
    ("impute_by_city", "impute_by_city", T, "csv", "work", "Impute amount: Median of rows of the same city"),
    ("insert", "insert", T, "csv", "moves", "Insert X- at the start of code"),
    ("interpolate", "interpolate", {"in": "table", "other": "half"}, "csv", "work",
     "Interpolate quantity by id from the even rows"),
    ("intersect", "intersect", {"in": "table", "other": "half"}, "csv", "moves", "Intersect id with the even rows"),
    ("javascript", "javascript", T, "csv", "work", "Javascript return $(9) * 2 + $(2)"),
    ("join_codes", "join_codes", {"in": "table", "other": "codes"}, "csv", "moves", "Join code with 900 codes"),
    ("join_row_number", "join_row_number", {"in": "table", "other": "table"}, "csv", "moves",
     "Join by row number with the same table"),
    ("lookup_id", "lookup_id", {"in": "table", "other": "half"}, "csv", "moves", "Lookup email by id in the even rows"),
    ("moving_median", "moving_median", T, "csv", "work", "Moving median of amount, interval 100"),
    ("new_col", "new_col", T, "csv", "moves", "New Col"),
    ("new_rows", "new_rows", T, "csv", "moves", "New Rows: a copy below each row"),
    ("ngram", "ngram", T, "csv", "work", "Ngram of words, 1 to 2"),
    ("ngram_1", "ngram_1", T, "csv", "work", "Ngram of email, 1 only"),
    ("ngram_2", "ngram_2", T, "csv", "work", "Ngram of email, 1 to 2"),
    ("ngram_3", "ngram_3", T, "csv", "work", "Ngram of email, 1 to 3"),
    ("num_base", "num_base", T, "csv", "work", "Num Base id 10 to 16"),
    ("num_format", "num_format", T, "csv", "work", "Num Format amount f, 1 decimal, grouped"),
    ("offset", "offset", T, "csv", "moves", "Offset amount down 1"),
    ("outliers", "outliers", T, "csv", "work", "Outliers amount IQR, with scores"),
    ("pad", "pad", T, "csv", "moves", "Pad id to 10 with 0"),
    ("pivot", "pivot", T, "csv", "work", "Pivot city by flag, sum of amount"),
    ("pseudonym_email", "pseudonym_email", T, "csv", "work", "Pseudonym email"),
    ("random", "random", T, "csv", "work", "Random integers, seeded"),
    ("remove_cols", "remove_cols", T, "csv", "moves", "Remove Cols words, email"),
    ("rename_cols", "rename_cols", T, "csv", "moves", "Rename Cols city, amount"),
    ("reorder", "reorder", T, "csv", "moves", "Reorder Cols reversed"),
    ("replace_text", "replace_text", T, "csv", "moves", "Replace Oslo by OSL in city"),
    ("replace_regex", "replace_regex", T, "csv", "work", "Replace regex [0-9]+@ in email"),
    ("reshape", "reshape", T, "csv", "moves", "Reshape to 5 columns"),
    ("row_num", "row_num", T, "csv", "moves", "Row Num"),
    ("sample_1000", "sample_1000", T, "csv", "moves", "Sample 1,000 rows randomly (for quality)"),
    ("scale", "scale", T, "csv", "work", "Scale quantity 0-100 by minimum and maximum"),
    ("sequence", "sequence", {"in": "half"}, "csv", "moves", "Sequence: the missing ids of the even rows"),
    ("sequence_copy", "sequence_copy", {"in": "half"}, "csv", "moves",
     "Sequence: the missing ids of the even rows, copied from above"),
    ("slice", "slice", T, "csv", "moves", "Slice from id 100 to the last Trondheim"),
    ("slide", "slide", T, "csv", "moves", "Slide amount down"),
    ("sort", "sort", T, "csv", "moves", "Sort city, amount descending"),
    ("sort_rank", "sort_rank", T, "csv", "work", "Sort amount descending with rank"),
    ("sort_locale", "sort_locale", T, "csv", "work", "Sort name, city, locale aware"),
    ("split_cols", "split_cols", T, "csv", "moves", "Split Col words by space into columns"),
    ("split_into_rows", "split_into_rows", T, "csv", "moves", "Split Col words by space into rows"),
    ("split_one_cell", "split_one_cell", {"in": "one_cell"}, "csv", "moves",
     "Split Col: one cell of %d words into columns" % ONE_CELL_PIECES),
    ("split_name", "split_name", T, "csv", "work", "Split Name name"),
    ("split_rows", "split_rows", T, "csv", "moves", "Split Rows every 5 columns"),
    ("spread", "spread", T, "csv", "moves", "Spread city x quantity"),
    ("stack", "stack", {"in": "table", "other": "half"}, "csv", "moves", "Stack the even rows below"),
    ("stamp", "stamp", T, "csv", "moves", "Stamp at start"),
    ("stats_median", "stats_median", T, "csv", "work", "Stats median of amount, quantity"),
    ("substitute", "substitute", T, "csv", "work", "Substitute $(10) of $(4) <$(7)>"),
    ("subtract", "subtract", {"in": "table", "other": "half"}, "csv", "moves", "Subtract the even rows by id"),
    ("summary_stats", "summary_stats", T, "csv", "work", "Summary with dates and statistics"),
    ("total_by_city", "total_by_city", T, "csv", "work", "Total amount by city"),
    ("transpose", "transpose", T, "csv", "moves", "Transpose (with header)"),
    ("unfill", "unfill", T, "csv", "moves", "Unfill flag"),
    ("unique_email", "unique_email", T, "csv", "moves", "Unique email with count"),
    ("units", "units", T, "csv", "work", "Units quantity kg to lb"),
    ("uuid", "uuid", T, "csv", "work", "UUID"),
    ("verify_remove", "verify_remove", T, "csv", "work", "Verify 3 rules, Remove rows with: fails"),
    ("verify_keep", "verify_keep", T, "csv", "work", "Verify 3 rules, Keep rows with: fails"),
    ("verify_dupes_remove", "verify_dupes_remove", T, "csv", "work",
     "Verify no duplicate email, Remove rows with: fails"),
    ("verify_dupes_keep", "verify_dupes_keep", T, "csv", "work", "Verify no duplicate email, Keep rows with: fails"),
    ("whitespace", "whitespace", T, "csv", "work", "Whitespace words, name"),
    ("write_xlsx_over", "write_xlsx_over", T, "xlsx", "work", "write .xlsx over the previous run's workbook"),
    ("write_xls_over", "write_xls_over", {"in": "table_xls"}, "xls", "work",
     "write .xls (%d rows) over the previous run's workbook" % XLS_ROWS),
]
JOB_NAMES = [job[0] for job in JOBS]
# Jobs that write over the file the previous run wrote, as a scheduled run does: the output is
# written once untimed and kept from run to run.
OVER_PREVIOUS = {"write_xlsx_over", "write_xls_over"}
# Outputs that differ from run to run by design: a random draw or the time of the run.
VOLATILE = {"uuid", "stamp"}


def log(text):
    print(text, file=sys.stderr, flush=True)


def make(folder, name, rows, *options):
    """name in folder, written by makedata.py when it is missing."""
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        os.makedirs(folder, exist_ok=True)
        partial = path + ".part"
        subprocess.run([sys.executable, os.path.join(BENCH, "makedata.py"), partial, "--rows", str(rows)]
                       + list(options), check=True)
        os.replace(partial, path)
    return path


def input_files(folder, rows):
    """The data folder's inputs by name, written once for each row count."""
    suffix = "" if rows == 1000000 else "_%d" % rows
    small = os.path.join(folder, "small.csv")
    if not os.path.exists(small):
        os.makedirs(folder, exist_ok=True)
        with open(small, "w", encoding="utf-8", newline="") as out:
            out.write("shift,start\nearly,06:00\nlate,14:00\nnight,22:00\n")
    one_cell = os.path.join(folder, "one_cell.csv")
    if not os.path.exists(one_cell):
        with open(one_cell, "w", encoding="utf-8", newline="") as out:
            out.write("pieces\n" + " ".join("w%d" % i for i in range(ONE_CELL_PIECES)) + "\n")
    return {
        "table": make(folder, "table%s.csv" % suffix, rows, "--costs"),
        "half": make(folder, "half%s.csv" % suffix, rows, "--costs", "--every", "2"),
        "fixed": make(folder, "table%s.txt" % suffix, rows, "--costs", "--fixed"),
        "table_xls": make(folder, "table_%d.csv" % min(rows, XLS_ROWS), min(rows, XLS_ROWS), "--costs"),
        "codes": make(folder, "codes.csv", 900, "--code-table", "--codes", "900"),
        "small": small,
        "one_cell": one_cell,
    }


def use_own_home(folder):
    """Nothing of the user's settings or folders: the program keeps them under folder."""
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        path = os.path.join(folder, "home", name.lower())
        os.makedirs(path, exist_ok=True)
        os.chmod(path, 0o700)
        os.environ[name] = path


def parse_time_report(text):
    """(processor seconds, wall seconds, peak MiB) from /usr/bin/time -v, or Nones."""
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", text)
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    user = re.search(r"User time \(seconds\): ([\d.]+)", text)
    system = re.search(r"System time \(seconds\): ([\d.]+)", text)
    if not (wall and peak and user and system):
        return None, None, None
    seconds = 0.0
    for part in wall.group(1).split(":"):
        seconds = seconds * 60 + float(part)
    return float(user.group(1)) + float(system.group(1)), seconds, int(peak.group(1)) / 1024.0


def run_document(morvane, document, files, output, report, timeout=None, keep_output=False):
    """Runs morvane -cli on document with files bound by alias and the output bound to "out" under
    /usr/bin/time -v: (processor s, wall s, peak MiB, error text or None). The output is removed
    first unless keep_output is set."""
    command = [TIME, "-v", "-o", report, morvane, "-cli", document]
    for alias, path in files.items():
        command += ["-file", "%s=%s" % (alias, path)]
    command += ["-file", "out=" + output]
    if os.path.exists(output) and not keep_output:
        os.remove(output)
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, errors = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.communicate()
        return None, None, None, "stopped after %g s" % timeout
    with open(report, encoding="utf-8", errors="replace") as text:
        cpu, wall, peak = parse_time_report(text.read())
    if process.returncode != 0 or not os.path.exists(output):
        message = errors.decode("utf-8", "replace").strip().splitlines()
        return cpu, wall, peak, "exit %d: %s" % (process.returncode, message[-1] if message else "no output")
    return cpu, wall, peak, None


def job_files(job, inputs, outputs, extension_of):
    """The job's input files by alias; a job's written file is found under outputs."""
    files = {}
    for alias, source in job[2].items():
        if source.startswith("job:"):
            writer = source[4:]
            files[alias] = os.path.join(outputs, "%s.%s" % (writer, extension_of[writer]))
        else:
            files[alias] = inputs[source]
    return files
