"""The CI workflow for the project's public home does no more than call the
scripts, so that what runs there is what runs here.

    ci_workflow.py SRC

.github/workflows/ci.yml must: run on push (every branch and the v* tags)
and on pull requests; in its test job, run `bash .ci/run` (which runs the
test command) and nothing else, in a Debian of the release the scripts are
made for; in its release job, only on a v* tag and after the tests, run
`bash scripts/release.sh` with the tag in ZEB_RELEASE_TAG and upload dist/
with its release notes. Steps other than these are the checkout, the cache
of ~/.cache/zeb-editor, and the upload; a step with a shell or a script of
its own fails the test.
"""

import sys

import yaml

src = sys.argv[1]
problems = []


def need(ok, what):
    if not ok:
        problems.append(what)


with open(f"{src}/.github/workflows/ci.yml", encoding="utf-8") as file:
    workflow = yaml.safe_load(file)
with open(f"{src}/.ci/run", encoding="utf-8") as file:
    need("\nbash scripts/test.sh\n" in file.read(), ".ci/run does not run bash scripts/test.sh")

# YAML 1.1 reads the key `on` as true.
triggers = workflow.get("on", workflow.get(True)) or {}
need("pull_request" in triggers, "the workflow does not run on pull requests")
push = triggers.get("push") or {}
need(push.get("branches") == ["**"], "the workflow does not run on a push to every branch")
need(push.get("tags") == ["v*"], "the workflow does not run on a version tag v*")

ALLOWED_USES = ("actions/checkout@", "actions/cache@", "softprops/action-gh-release@")
jobs = workflow.get("jobs") or {}
need(set(jobs) == {"test", "release"}, f"the jobs are {sorted(jobs)}, not test and release")


def runs(job_name):
    """The run lines of a job's steps; every other step must be an allowed action."""
    lines = []
    for step in (jobs.get(job_name) or {}).get("steps", []):
        need(not ("run" in step and "uses" in step), f"{job_name}: a step both runs and uses")
        need("shell" not in step and "working-directory" not in step,
             f"{job_name}: a step sets its own shell or folder")
        if "run" in step:
            lines.append(step["run"].strip())
        else:
            uses = step.get("uses", "")
            need(uses.startswith(ALLOWED_USES), f"{job_name}: uses {uses!r}")
            if uses.startswith("actions/cache@"):
                need(step.get("with", {}).get("path") == "/root/.cache/zeb-editor",
                     f"{job_name}: the cache is not the scripts' cache folder")
    return lines


for name in ("test", "release"):
    job = jobs.get(name) or {}
    need((job.get("container") or {}).get("image") == "debian:12",
         f"the {name} job does not run in debian:12")
need(runs("test") == ["bash .ci/run"], f"the test job runs {runs('test')}, not bash .ci/run")
release = jobs.get("release") or {}
need(release.get("if") == "startsWith(github.ref, 'refs/tags/v')",
     "the release job does not run on a version tag alone")
need(release.get("needs") == "test", "the release job does not wait for the tests")
need(release.get("env", {}).get("ZEB_RELEASE_TAG") == "${{ github.ref_name }}",
     "the release job does not give scripts/release.sh the tag")
need(runs("release") == ["bash scripts/release.sh"],
     f"the release job runs {runs('release')}, not bash scripts/release.sh")
uploads = [step.get("with", {}) for step in release.get("steps", [])
           if step.get("uses", "").startswith("softprops/action-gh-release@")]
need(uploads == [{"files": "dist/*", "body_path": "dist/RELEASE-NOTES.md"}],
     "the release job does not upload dist/ with dist/RELEASE-NOTES.md")

for problem in problems:
    print(f"FAIL: .github/workflows/ci.yml: {problem}", file=sys.stderr)
if problems:
    sys.exit(1)
print("ci workflow: runs bash .ci/run, and on a version tag bash scripts/release.sh, and nothing else")
