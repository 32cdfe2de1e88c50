// Links: hyperlinks, their sources and destinations, cross-references and
// their formats, bookmarks.

// A new document's cross-reference formats.
COLLECTIONS.crossReferenceFormats = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    if (!owner.xrefFormats) {
        owner.xrefFormats = [];
        ['Full Paragraph & Page Number', 'Full Paragraph', 'Paragraph Text & Page Number', 'Paragraph Text',
         'Paragraph Number & Page Number', 'Paragraph Number', 'Text Anchor Name & Page Number',
         'Text Anchor Name', 'Page Number'].forEach(function (name) {
            var f = mk('CrossReferenceFormat', owner);
            f.props.name = name;
            insertInto(owner.xrefFormats, f);
        });
    }
    return {
        list: listOf(owner.xrefFormats),
        add: function (args) {
            return genericAdd({ cls: 'CrossReferenceFormats', elem: 'CrossReferenceFormat', owner: owner }, args,
                                function (f) { insertInto(owner.xrefFormats, f); });
        }
    };
};
