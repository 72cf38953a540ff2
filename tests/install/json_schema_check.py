#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shipped profile's "identify --json" is one document valid under docs/tavrel-identify.schema.json,
# and the DVD+R and DVD-R documents have the same keys; "list --json" is valid under its schema.
import json
import os
import shutil
import subprocess
import sys
import tempfile

import warnings

import jsonschema

warnings.filterwarnings("ignore", category=DeprecationWarning)

cli, source = sys.argv[1], sys.argv[2]


def load(name):
    with open(os.path.join(source, "docs", name), encoding="utf-8") as f:
        return json.load(f)


identify_schema = load("tavrel-identify.schema.json")
list_schema = load("tavrel-list.schema.json")
store = {identify_schema["$id"]: identify_schema, list_schema["$id"]: list_schema}
jsonschema.Draft202012Validator.check_schema(identify_schema)
jsonschema.Draft202012Validator.check_schema(list_schema)


def validator(schema):
    resolver = jsonschema.RefResolver.from_schema(schema, store=store)
    return jsonschema.Draft202012Validator(schema, resolver=resolver)


config = tempfile.mkdtemp(prefix="tavrel-json-")
environment = dict(os.environ, XDG_CONFIG_HOME=config, HOME=config, TZ="UTC")
environment.pop("TAVREL_SIMULATE", None)


def run(*args):
    result = subprocess.run([cli, *args], capture_output=True, text=True, env=environment, timeout=60)
    return result.returncode, json.loads(result.stdout)  # the whole of stdout is one document


def keys(value, prefix=""):
    if isinstance(value, dict):
        found = set()
        for key, item in value.items():
            found.add(prefix + key)
            if key not in ("record", "status", "drive_write_speeds"):
                found |= keys(item, prefix + key + ".")
        return found
    return set()


failures = []
documents = {}
profiles = sorted(p[:-5] for p in os.listdir(os.path.join(source, "resources", "discs")) if p.endswith(".json"))
for profile in profiles:
    code, document = run("identify", "--json", "--simulate", profile)
    errors = sorted(validator(identify_schema).iter_errors(document), key=str)
    for error in errors:
        failures.append(f"{profile}: {'/'.join(map(str, error.path))}: {error.message}")
    if document["exit_code"] != code:
        failures.append(f"{profile}: exit_code {document['exit_code']} but the program ended with {code}")
    documents[profile] = document

plus, minus = documents["dvd+r"], documents["dvd-r"]
if keys(plus) != keys(minus):
    failures.append(f"DVD+R and DVD-R keys differ: {sorted(keys(plus) ^ keys(minus))}")
if plus["fields"]["blank_disc_capacity"]["value"] != 2295104:
    failures.append("DVD+R capacity is not the number of sectors")
if [s["multiple"] for s in plus["fields"]["recording_speeds"]["value"]] != [2.4, 4, 8]:
    failures.append("DVD+R recording speeds are not numbers")
if minus["fields"]["media_type_id"]["value"] is not None:
    failures.append("a DVD-R has no media type ID: null expected")

# The BD and CD documents: the keys of a DVD document, their family, layers, ATIP times, dye and raw length.
expected_bd_cd = {
    "bd-r": ("bd", "BD-R", 1, None, None, None, 112),
    "bd-r-dl": ("bd", "BD-R-DL", 2, None, None, None, 112),
    "bd-re": ("bd", "BD-RE", 1, None, None, None, 112),
    "cd-r": ("cd", "CD-R", None, "97:24:01", "79:59:74", "cyanine_or_azo", 28),
    "cd-rw": ("cd", "CD-RW", None, "97:34:23", "79:59:74", "phase_change", 28),
}
for profile, (family, disc_type, layers, lead_in, lead_out, dye, length) in expected_bd_cd.items():
    document = documents[profile]
    if keys(document) != keys(plus):
        failures.append(f"{profile} and DVD+R keys differ: {sorted(keys(document) ^ keys(plus))}")
    found = (document["disc_family"], document["fields"]["disc_type"]["value"], document["layers"],
             document["atip_lead_in"], document["atip_lead_out"], document["dye"], document["raw"]["length"])
    if found != (family, disc_type, layers, lead_in, lead_out, dye, length):
        failures.append(f"{profile}: {found}, expected {(family, disc_type, layers, lead_in, lead_out, dye, length)}")
for profile in ("dvd+r", "dvd-r", "cd-in-writer", "empty-writer"):
    if any(documents[profile][key] is not None for key in ("layers", "atip_lead_in", "atip_lead_out", "dye")):
        failures.append(f"{profile}: layers, ATIP times and dye must be null")
# The maker's name for the shipped DVD profiles' IDs (rows of resources/maker-ids.tsv); null where no
# disc was decoded.
expected_makers = {
    "dvd+r": "Ricoh Company, Ltd.",  # RICOHJPN
    "dvd+rw": "Ricoh Company, Ltd.",  # RICOHJPN
    "slow-spin-up": "Ricoh Company, Ltd.",  # RICOHJPN
    "dvd+r-dl": "Mitsubishi Chemical Media Co., Ltd.",  # MKM
    "dvd-r": "Mitsubishi Chemical Corporation",  # MCC 03RG20, by its first word
    "dvd-rw": "Mitsubishi Chemical Media Co., Ltd.",  # MKM 01RW4X, by its prefix
    "blank-dvd+r-no-adip": None,
    "cd-in-writer": None,
    "bd-r": "Mitsubishi Chemical Media Co., Ltd.",  # VERBAT
    "cd-r": "Taiyo Yuden Co., Ltd.",  # lead-in 97:24:01
    "cd-rw": "Mitsubishi Chemical Corporation",  # lead-in 97:34:23
    "dvd-rom-reader": None,
    "empty-writer": None,
}
for profile, name in expected_makers.items():
    if profile in documents and documents[profile]["manufacturer_name"] != name:
        failures.append(f"{profile}: manufacturer_name {documents[profile]['manufacturer_name']!r}, expected {name!r}")

for args in (["list", "--json", "--simulate", "dvd+r", "--simulate", "dvd-rom-reader"],
             ["list", "--json", "--simulate", "dvd-rom-reader"]):
    code, document = run(*args)
    for error in validator(list_schema).iter_errors(document):
        failures.append(f"{' '.join(args)}: {error.message}")
    if document["exit_code"] != code:
        failures.append(f"{' '.join(args)}: exit_code differs from the program's")

shutil.rmtree(config, ignore_errors=True)
for failure in failures:
    print(failure)
print(f"{len(profiles)} profiles checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
