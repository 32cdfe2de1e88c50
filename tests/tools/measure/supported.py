"""The supported corpus documents the measuring tools run over: those the
corpus's index-expected.json lists as indexed, of versions 7.5, 8.0 and 9.0."""
import json, os


def supported_documents(corpus):
    index = json.load(open(os.path.join(corpus, "index-expected.json")))
    return sorted(d for d, v in index.items()
                  if v.get("outcome") == "indexed" and v.get("version") in ("7.5", "8.0", "9.0"))
