`@
@const q = graphql`{ viewer { id } }`;
const r = graphql`query { x }`;
