k@"@const query = graphql`query FeedQuery($first: Int) { viewer { feed(first: $first) { edges { node { id } } } } }`;
module.exports = { query, other: graphql`mutation LikeMutation { like { id } }` };
