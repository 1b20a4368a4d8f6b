#!/usr/bin/python3
"""The package managers' manifests of a release built from WINDOWS_BUILD: each valid against the
rules of its package manager (packaging/schemas), and each hash that of the file it names.

    manifests_test.py WINDOWS_BUILD

Debian's Python, for python3-jsonschema and python3-yaml.
"""
import glob
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema
import yaml

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
build = os.path.abspath(sys.argv[1])
version = re.search(r"project\(Kolvix VERSION ([0-9.]+)",
                    open(os.path.join(top, "CMakeLists.txt")).read()).group(1)
winget = json.load(open(os.path.join(top, "packaging", "schemas", "winget-1.6.0.json")))
scoop = json.load(open(os.path.join(top, "packaging", "schemas", "scoop.json")))
failures = 0


def check(what, problems):
    global failures
    if problems:
        failures += 1
        print("FAILED: %s: %s" % (what, "; ".join(problems)))
    else:
        print("ok: %s" % what)


def against(schema, kind=None):
    if kind:
        schema = dict(winget, **{"$ref": "#/$defs/" + kind})
    return jsonschema.Draft202012Validator(schema)


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


with tempfile.TemporaryDirectory() as dist:
    msi, zip_ = "Kolvix-%s.msi" % version, "Kolvix-%s-win32.zip" % version
    for tool, name in (("make-zip", zip_), ("make-msi", msi)):
        subprocess.run([os.path.join(top, "tools", tool), build, os.path.join(dist, name)],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run([os.path.join(top, "tools", "make-manifests"), dist, version], check=True)
    manifests = os.path.join(dist, "manifests")

    found = sorted(glob.glob(os.path.join(manifests, "winget", "*", version, "*.yaml")))
    check("winget: a version, an installer and a default locale manifest", [] if len(found) == 3
          else ["found %s" % [os.path.basename(name) for name in found]])
    for name in found:
        manifest = yaml.safe_load(open(name, encoding="utf-8"))
        kind = manifest.get("ManifestType", "?")
        problems = [error.message for error in against(winget, kind).iter_errors(manifest)]
        if kind == "installer":
            for installer in manifest.get("Installers", []):
                if installer["InstallerSha256"].lower() != sha256(os.path.join(dist, msi)):
                    problems.append("InstallerSha256 is not the MSI's")
                if not installer["InstallerUrl"].endswith("/" + msi):
                    problems.append("InstallerUrl names %s" % installer["InstallerUrl"])
        check("winget: %s valid, its hash the built file's" % os.path.basename(name), problems)

    manifest = json.load(open(os.path.join(manifests, "scoop", "kolvix.json"), encoding="utf-8"))
    problems = [error.message for error in against(scoop).iter_errors(manifest)]
    if manifest.get("hash") != sha256(os.path.join(dist, zip_)):
        problems.append("hash is not the zip's")
    check("Scoop: kolvix.json valid, its hash the zip's", problems)

    # The rules catch what a package manager would refuse.
    broken = dict(manifest, hash="12345")
    del broken["license"]
    check("Scoop: a manifest without a licence and with a short hash is refused",
          [] if len(list(against(scoop).iter_errors(broken))) == 2 else ["it was not"])
    locale = yaml.safe_load(open(found[-1], encoding="utf-8")) if found else {}
    locale = dict(locale, PackageIdentifier="Kolvix")
    check("winget: an identifier without a publisher part is refused",
          [] if list(against(winget, locale.get("ManifestType", "version")).iter_errors(locale))
          else ["it was not"])
sys.exit(1 if failures else 0)
