// Layers: "Layer 1" in a new document, new layers on top, unique names,
// moving and removing layers.

COLLECTIONS.layers = function (owner) {
    if (owner.cls !== 'Document')
        return null;
    return {
        list: listOf(owner.layerList),
        add: function (args) {
            var names = {};
            owner.layerList.forEach(function (l) { names[l.props.name] = true; });
            var k = owner.layerList.length + 1;
            while (names['Layer ' + k])
                ++k;
            return genericAdd({ cls: 'Layers', elem: 'Layer', owner: owner }, args, function (l) {
                l.props.name = 'Layer ' + k;
                insertInto(owner.layerList, l, true);
            });
        }
    };
};
namedInDocument('Layer', function (d) { return d.layerList; });
beh('Layer', 'set', 'name', function (n, v) {
    requireUnique(docOf(n).layerList, n, String(v), 'layer');
    n.props.name = String(v);
});
dflt('Layer', 'visible', true);
dflt('Layer', 'printable', true);
beh('Layer', 'call', 'move', function (n, a) {
    moveInList(n.list, n, a[0], a[1]);
    return px(n);
});
beh('Layer', 'call', 'remove', function (n) {
    var d = docOf(n);
    if (d.layerList.length <= 1)
        throw fail('Cannot delete the last layer.', ERR.state);
    removeNode(n);
    d.spreadList.concat(d.masterList).forEach(function (s) {
        s.items = s.items.filter(function (it) { return nodeOf(it.props.itemLayer) !== n; });
    });
});
