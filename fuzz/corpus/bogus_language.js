`@	Dconst x = graphql`query BogusQuery { x }`;
